#include "platform/screenwakelock.h"

#include <QCoreApplication>
#include <QPointer>

#ifdef Q_OS_LINUX
#include "platform/freedesktopscreenwakelock.h"
#endif

namespace kestrova {

namespace {

ScreenWakeLock *installedWakeLock = nullptr;
std::function<AppLogger *()> wakeLockLoggerSource;

#ifndef Q_OS_LINUX
// Other desktops get their own lock later; until then the screen follows its power settings.
class UnsupportedScreenWakeLock : public ScreenWakeLock
{
public:
    void enable() override { _enabled = true; }
    void disable() override { _enabled = false; }
    bool isEnabled() const override { return _enabled; }

private:
    bool _enabled = false;
};
#endif

ScreenWakeLock &platformLock()
{
#ifdef Q_OS_LINUX
    // Owned by the application, so that it releases the screen before the bus goes away.
    static QPointer<FreedesktopScreenWakeLock> lock;
    if (!lock) {
        lock = new FreedesktopScreenWakeLock(wakeLockLoggerSource ? wakeLockLoggerSource() : nullptr,
                                             QCoreApplication::instance());
    }
    return *lock;
#else
    static UnsupportedScreenWakeLock lock;
    return lock;
#endif
}

} // namespace

ScreenWakeLock::~ScreenWakeLock() = default;

ScreenWakeLock &ScreenWakeLock::instance()
{
    return installedWakeLock ? *installedWakeLock : platformLock();
}

void ScreenWakeLock::setInstance(ScreenWakeLock *lock)
{
    installedWakeLock = lock;
}

void ScreenWakeLock::setLoggerSource(std::function<AppLogger *()> source)
{
    wakeLockLoggerSource = std::move(source);
}

} // namespace kestrova
