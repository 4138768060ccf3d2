#pragma once

#include "remote/remoteserver.h"

class QHostAddress;
class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace kestrova {

// The WebSocket host end. A QTcpServer of its own listens on the host's address; a request
// for "/" is handed to a QWebSocketServer (which never listens itself) for the upgrade,
// any other path is answered 404. Accepted connections belong to the service, so they
// outlive a deactivation until their controllers close them.
class RemoteSocketServer : public RemoteServer
{
    Q_OBJECT

public:
    explicit RemoteSocketServer(RemoteManagerService &service, QObject *parent = nullptr);
    ~RemoteSocketServer() override;

    QCoro::Task<std::pair<QString, RemoteError>> activate(QString address, AfterConnect afterConnect,
                                                          RemoteConnection::BeforeDisconnect beforeDisconnect,
                                                          RemoteConnection::IncomingMessage incomingMessage) override;
    RemoteError deactivate() override;
    bool isRunning() const override { return _tcpServer != nullptr; }
    QCoro::Task<IdResult> getId() override;

private:
    void _start(const QHostAddress &address, int port);
    void _onTcpConnection();
    void _route(QTcpSocket *socket);
    void _answer(QTcpSocket *socket, const QByteArray &status);
    void _onWebSocketConnection();
    void _onOpen(QWebSocket *socket);
    QString _countAndInfo() const;

    QTcpServer *_tcpServer = nullptr;
    QWebSocketServer *_webSocketServer = nullptr;
    RemoteError _startFailure;
    // Accepted sockets not yet destroyed, upgraded or not.
    int _liveSockets = 0;
    AfterConnect _afterConnect;
    RemoteConnection::BeforeDisconnect _beforeDisconnect;
    RemoteConnection::IncomingMessage _incomingMessage;
};

} // namespace kestrova
