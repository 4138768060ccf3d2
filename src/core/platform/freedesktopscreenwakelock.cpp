/*
 * Keeps the screen awake by holding an inhibit cookie from the desktop's screen saver service.
 * Requests are asynchronous, so the wish (_wanted) is tracked apart from the request under way
 * (_pending) and the cookie held (_cookie). enable() sends a request, onInhibitReply() stores the
 * cookie or tries the next path, and unInhibit() hands the cookie back. When a reply arrives, the
 * wish at that moment decides whether the lock is kept.
 */
#include "platform/freedesktopscreenwakelock.h"

#include "logging/applogger.h"
#include "platform/logonce.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>

#include <iterator>

namespace kestrova {

namespace {

// Tried in this order, starting at index 0.
const char *const objectPaths[] = {"/org/freedesktop/ScreenSaver", "/ScreenSaver"};
constexpr int objectPathCount = int(std::size(objectPaths));

QDBusMessage screenSaverCall(int pathIndex, const QString &method)
{
    return QDBusMessage::createMethodCall(QLatin1String(FreedesktopScreenWakeLock::serviceName),
                                          QLatin1String(objectPaths[pathIndex]),
                                          QLatin1String(FreedesktopScreenWakeLock::serviceName), method);
}

} // namespace

FreedesktopScreenWakeLock::FreedesktopScreenWakeLock(AppLogger *logger, QObject *parent)
    : QObject(parent),
      _logger(logger)
{
}

FreedesktopScreenWakeLock::~FreedesktopScreenWakeLock()
{
    unInhibit();
}

void FreedesktopScreenWakeLock::enable()
{
    // Set before the early return, so that enabling again during a pending request lets its reply
    // keep the lock.
    _wanted = true;
    // At most one request or cookie exists at a time; a second cookie would overwrite the first,
    // which could then not be released.
    if (_cookie || _pending)
        return;
    inhibit(0);
}

void FreedesktopScreenWakeLock::disable()
{
    _wanted = false;
    // While a request is pending there is no cookie yet, so this does nothing and the reply
    // handler does the release.
    unInhibit();
}

void FreedesktopScreenWakeLock::inhibit(int pathIndex)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        logOnce(_logger, _loggedNoBus, QStringLiteral("ScreenWakeLock: no session bus, the screen may dim while prompting"));
        // _pending is still false here, so a later enable() tries again.
        return;
    }
    QDBusMessage call = screenSaverCall(pathIndex, QStringLiteral("Inhibit"));
    call << QGuiApplication::applicationDisplayName() << QStringLiteral("Prompting");
    _pending = true;
    // As a child of this object, the watcher goes away with it, and no reply reaches a destroyed
    // lock.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, pathIndex](QDBusPendingCallWatcher *finished) {
        onInhibitReply(finished, pathIndex);
    });
}

void FreedesktopScreenWakeLock::onInhibitReply(QDBusPendingCallWatcher *watcher, int pathIndex)
{
    // Deletion is deferred because the watcher is still emitting the signal that led here.
    watcher->deleteLater();
    // Cleared before the retry below, which sets it again for its own call.
    _pending = false;
    const QDBusPendingReply<uint> reply = *watcher;
    if (reply.isError()) {
        // An absent service answers the same at every path; a missing object may be at the next one.
        if (reply.error().type() != QDBusError::ServiceUnknown && pathIndex + 1 < objectPathCount) {
            // If the lock was disabled meanwhile, the second path is not tried.
            if (_wanted)
                inhibit(pathIndex + 1);
            return;
        }
        logOnce(_logger, _loggedNoService, QStringLiteral("ScreenWakeLock: no screen saver service, the screen may dim while prompting: ")
                                      + reply.error().message());
        return;
    }
    _cookie = reply.value();
    // The release must go to the object that issued the cookie. If index 0 failed and 1 answered,
    // UnInhibit is sent to "/ScreenSaver".
    _cookiePathIndex = pathIndex;
    if (_logger)
        _logger->d(QStringLiteral("ScreenWakeLock: inhibited at %1").arg(QLatin1String(objectPaths[pathIndex])));
    // Released while the answer was on its way.
    if (!_wanted)
        unInhibit();
}

void FreedesktopScreenWakeLock::unInhibit()
{
    if (!_cookie)
        return;
    QDBusMessage call = screenSaverCall(_cookiePathIndex, QStringLiteral("UnInhibit"));
    call << *_cookie;
    // Forgotten at once, without waiting for an answer, so that disable() followed by the
    // destructor releases only once.
    _cookie.reset();
    QDBusConnection::sessionBus().send(call);
    if (_logger)
        _logger->d(QStringLiteral("ScreenWakeLock: released"));
}

} // namespace kestrova
