/*
 * Holds what the host knows about one controller and keeps the service's registry informed of
 * changes. Registration and client info both go through the service, which then decides anew which
 * connection is in control. Sending and closing are left to the derived transport class.
 */
#include "remote/remoteconnection.h"

#include "remote/remotemanagerservice.h"
#include "remote/remotemessage.h"

#include <QPointer>

namespace kestrova {

RemoteConnection::RemoteConnection(RemoteManagerService &service, QString connectionId,
                                   BeforeDisconnect beforeDisconnect, IncomingMessage incomingMessage,
                                   QObject *parent)
    : RemoteBase(service, parent),
      id(std::move(connectionId)),
      _beforeDisconnect(std::move(beforeDisconnect)),
      _incomingMessage(std::move(incomingMessage))
{
}

void RemoteConnection::registerConnection()
{
    remoteManagerService.registerConnection(this);
}

void RemoteConnection::unregisterConnection()
{
    remoteManagerService.unregisterConnection(id);
}

void RemoteConnection::updateClientInfo(const Json &payload)
{
    // Wrapped in a message with an empty action merely to use its checked string getters on the
    // payload.
    const RemoteMessage info(QString(), payload);
    // All values are read into locals before a field is written, so a getter that throws cannot
    // leave the connection half updated.
    const QString newClientId = info.stringValue("clientId");
    const QString newInstanceId = info.stringValue("instanceId");
    const QString newProfileMode = payload.contains("profileMode") ? info.stringValue("profileMode")
                                                                   : QStringLiteral("main");
    clientId = newClientId;
    instanceId = newInstanceId;
    profileMode = newProfileMode;
    identified = true;
    // Must come after `identified` is set, because the service picks the controlling connection by
    // that flag.
    remoteManagerService.notifyServerConnectionsChanged();
}

void RemoteConnection::clear(RemoteManagerService &service)
{
    // Disposing one connection may unregister or delete others; the guarded copy keeps the loop
    // valid and shows which ones are gone.
    QList<QPointer<RemoteConnection>> connections;
    for (RemoteConnection *connection : service.serverConnections())
        connections.append(connection);
    for (const QPointer<RemoteConnection> &connection : connections) {
        if (connection)
            connection->dispose();
    }
}

} // namespace kestrova
