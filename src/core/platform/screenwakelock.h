#pragma once

#include <functional>

namespace kestrova {

class AppLogger;

// Keeps the display from dimming or locking while held (the prompter holds it while open).
// The prompter reaches it through instance(); tests install ScriptedScreenWakeLock.
class ScreenWakeLock
{
public:
    virtual ~ScreenWakeLock();

    // Both are idempotent and never fail: a platform without the service logs it and runs on.
    virtual void enable() = 0;
    virtual void disable() = 0;
    // Whether the lock is wanted (enable() called last), whatever the platform answered.
    virtual bool isEnabled() const = 0;

    // The installed lock; without one, the platform's lock, created on first use.
    static ScreenWakeLock &instance();
    // Not owned; nullptr returns to the platform's lock.
    static void setInstance(ScreenWakeLock *lock);
    // The logger the platform's lock writes to, asked when that lock is created (null: none).
    // The composition root installs it.
    static void setLoggerSource(std::function<AppLogger *()> source);
};

} // namespace kestrova
