#pragma once

#include "common/json.h"
#include "remote/remotebase.h"

#include <functional>

namespace kestrova {

// One controller as the host sees it. Registered in the service's serverConnections from its
// acceptance until its close; its client info arrives with "Action_ClientInfoResponse".
class RemoteConnection : public RemoteBase
{
    Q_OBJECT

public:
    using BeforeDisconnect = std::function<void(RemoteConnection &connection)>;
    using IncomingMessage = std::function<void(RemoteConnection &connection, const QString &text)>;

    RemoteConnection(RemoteManagerService &service, QString id, BeforeDisconnect beforeDisconnect,
                     IncomingMessage incomingMessage, QObject *parent = nullptr);

    // Unique among the host's live connections.
    const QString id;
    QString clientId;
    QString instanceId;
    QString profileMode;
    // Its client info has arrived; until then it cannot control the host.
    bool identified = false;
    // Told to go (a second controller, or the host itself); it never controls the host.
    bool turnedAway = false;
    // Being closed from this end.
    bool dropped = false;

    // Sends one text frame.
    virtual void send(const QString &text) = 0;
    // Asks the controller to close this connection.
    virtual void dispose() = 0;
    // Closes the connection from this end, whatever the peer does.
    virtual void drop(const QString &reason) = 0;
    // The host is about to end: asks the controller to close and hands that to the network at
    // once, as nothing runs afterwards to wait for its answer.
    virtual void leave() = 0;
    // Only the controlling connection may send large messages.
    virtual void setControlling(bool controlling) = 0;

    // Into serverConnections under `id`, keeping an entry that holds that id already.
    void registerConnection();
    void unregisterConnection();
    // "clientId" and "instanceId" (required strings), "profileMode" ("main" when absent);
    // throws std::runtime_error naming a missing or mistyped key and then changes nothing.
    void updateClientInfo(const Json &payload);

    // Asks every registered controller to close, over a copy of the registry.
    static void clear(RemoteManagerService &service);

protected:
    BeforeDisconnect _beforeDisconnect;
    IncomingMessage _incomingMessage;
};

} // namespace kestrova
