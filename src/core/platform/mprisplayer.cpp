/*
 * Exports two D-Bus adaptors on one inner object and claims a session bus name, so that a media
 * key call ends in the report callback. registerOnBus() exports the object, then tries the names
 * in order; _registeredName is set only when both steps have worked, and it is the state that
 * registerOnBus() and unregister() test. The destructor goes through unregister() as well.
 */
#include "platform/mprisplayer.h"

#include "logging/applogger.h"
#include "platform/logonce.h"
#include "platform/mprisplayeradaptor.h"
#include "platform/mprisrootadaptor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace kestrova {

MprisPlayer::MprisPlayer(const QString &identity, Report report, AppLogger *logger, QObject *parent)
    : QObject(parent),
      _logger(logger)
{
    // Both adaptors are children of _object: it deletes them, and ExportAdaptors finds them there.
    new MprisRootAdaptor(identity, &_object);
    new MprisPlayerAdaptor(identity, std::move(report), &_object);
}

MprisPlayer::~MprisPlayer()
{
    unregister();
}

bool MprisPlayer::registerOnBus()
{
    if (!_registeredName.isEmpty())
        return true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        logOnce(_logger, _loggedNoBus, QStringLiteral("MprisPlayer: no session bus, media keys reach the prompter only while it has focus"));
        return false;
    }
    // The object comes before the name, so a client that sees the name already finds the object
    // behind it.
    if (!bus.registerObject(QLatin1String(objectPath), &_object, QDBusConnection::ExportAdaptors)) {
        logOnce(_logger, _loggedNoName, QStringLiteral("MprisPlayer: cannot register %1: %2")
                                   .arg(QLatin1String(objectPath), bus.lastError().message()));
        return false;
    }
    // With process id 4242 the second name ends in ".instance4242", which keeps it unique among
    // running instances.
    const QString names[] = {QLatin1String(busName),
                             QLatin1String(busName) + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid())};
    for (const QString &name : names) {
        if (bus.registerService(name)) {
            _registeredName = name;
            if (_logger)
                _logger->d(QStringLiteral("MprisPlayer: registered as ") + name);
            return true;
        }
    }
    // With _registeredName still empty, unregister() would return early, and a path left occupied
    // would make the next registerObject() fail.
    bus.unregisterObject(QLatin1String(objectPath));
    logOnce(_logger, _loggedNoName, QStringLiteral("MprisPlayer: cannot own %1: %2").arg(QLatin1String(busName), bus.lastError().message()));
    return false;
}

void MprisPlayer::unregister()
{
    if (_registeredName.isEmpty())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(_registeredName);
    bus.unregisterObject(QLatin1String(objectPath));
    if (_logger)
        _logger->d(QStringLiteral("MprisPlayer: released ") + _registeredName);
    _registeredName.clear();
}

} // namespace kestrova
