#pragma once

#include "remote/remoteconnection.h"

#include <QPointer>

#include <QWebSocket>

namespace kestrova {

// A RemoteConnection over one accepted WebSocket, which it owns. Deletes itself (later)
// once the socket has closed and the connection has left the registry.
class RemoteSocketConnection : public RemoteConnection
{
    Q_OBJECT

public:
    RemoteSocketConnection(RemoteManagerService &service, QString id, QWebSocket *socket,
                           BeforeDisconnect beforeDisconnect, IncomingMessage incomingMessage,
                           QObject *parent = nullptr);
    ~RemoteSocketConnection() override;

    void send(const QString &text) override;
    void dispose() override;

private:
    void _onClose();
    void _onError();

    QPointer<QWebSocket> _socket;
    bool _closed = false;
};

} // namespace kestrova
