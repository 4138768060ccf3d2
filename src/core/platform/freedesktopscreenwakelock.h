#pragma once

#include "platform/screenwakelock.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

class QDBusPendingCallWatcher;

namespace kestrova {

class AppLogger;

// The screen wake lock of Linux desktops: org.freedesktop.ScreenSaver Inhibit on the session
// bus, released with UnInhibit. Desktops serve the interface at /org/freedesktop/ScreenSaver,
// some only at /ScreenSaver; both are tried. No bus or no service: logged once, then ignored.
class FreedesktopScreenWakeLock : public QObject, public ScreenWakeLock
{
    Q_OBJECT

public:
    static constexpr const char *serviceName = "org.freedesktop.ScreenSaver";

    // `logger` may be null (nothing is logged).
    explicit FreedesktopScreenWakeLock(AppLogger *logger, QObject *parent = nullptr);
    ~FreedesktopScreenWakeLock() override;

    void enable() override;
    void disable() override;
    bool isEnabled() const override { return _wanted; }

private:
    void inhibit(int pathIndex);
    void onInhibitReply(QDBusPendingCallWatcher *watcher, int pathIndex);
    void unInhibit();

    AppLogger *_logger;
    bool _wanted = false;
    bool _pending = false;
    std::optional<std::uint32_t> _cookie;
    int _cookiePathIndex = 0;
    bool _loggedNoBus = false;
    bool _loggedNoService = false;
};

} // namespace kestrova
