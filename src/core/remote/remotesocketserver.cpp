#include "remote/remotesocketserver.h"

#include "remote/httprequesthead.h"
#include "remote/remotemanagerservice.h"
#include "remote/remotesocketconnection.h"
#include "remote/remotetext.h"
#include "remote/remotelinkconfig.h"

#include <QCoro/QCoroTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

namespace kestrova {

namespace {

// Set on an accepted socket once its request head has been routed.
const char *const routedProperty = "kestrovaRouted";

} // namespace

RemoteSocketServer::RemoteSocketServer(RemoteManagerService &service, QObject *parent)
    : RemoteServer(service, parent)
{
}

RemoteSocketServer::~RemoteSocketServer() = default;

QCoro::Task<std::pair<QString, RemoteError>> RemoteSocketServer::activate(
    QString address, AfterConnect afterConnect, RemoteConnection::BeforeDisconnect beforeDisconnect,
    RemoteConnection::IncomingMessage incomingMessage)
{
    if (isRunning())
        co_return std::pair<QString, RemoteError>{QString(), QStringLiteral("Server is already activated")};
    _afterConnect = std::move(afterConnect);
    _beforeDisconnect = std::move(beforeDisconnect);
    _incomingMessage = std::move(incomingMessage);
    const QPointer<RemoteSocketServer> self(this);
    const RemoteLinkConfig config = remoteManagerService.config();
    const QHostAddress hostAddress(address);
    QString hostId;
    RemoteError failure;
    for (int port = config.firstPort; port <= config.lastPort; ++port) {
        _start(hostAddress, port);
        co_await QCoro::sleepFor(config.startCheckDelay);
        co_await QCoro::sleepFor(config.startSettleDelay);
        if (!self)
            co_return std::pair<QString, RemoteError>{QString(), QStringLiteral("Server is already deactivated")};
        failure = _startFailure;
        if (!failure) {
            hostId = address + u':' + QString::number(port);
            remoteManagerService.setServerActivated(true);
            break;
        }
        co_await QCoro::sleepFor(config.retryPause);
        if (!self)
            co_return std::pair<QString, RemoteError>{QString(), failure};
        if (const RemoteError released = deactivate()) {
            failure = released;
            break;
        }
    }
    logPrintDebug(QStringLiteral("SERVER: activate, serverConnections.length: ") + _countAndInfo());
    co_return std::pair<QString, RemoteError>{hostId, failure};
}

void RemoteSocketServer::_start(const QHostAddress &address, int port)
{
    _startFailure.reset();
    _tcpServer = new QTcpServer(this);
    _webSocketServer = new QWebSocketServer(QStringLiteral("Kestrova"), QWebSocketServer::NonSecureMode, this);
    _webSocketServer->setHandshakeTimeout(remoteManagerService.config().requestHeadTimeout);
    connect(_webSocketServer, &QWebSocketServer::newConnection, this, &RemoteSocketServer::_onWebSocketConnection);
    connect(_tcpServer, &QTcpServer::newConnection, this, &RemoteSocketServer::_onTcpConnection);
    connect(_tcpServer, &QTcpServer::acceptError, this, [this] {
        if (!_startFailure && _tcpServer)
            _startFailure = _tcpServer->errorString();
    });
    if (!_tcpServer->listen(address, quint16(port)))
        _startFailure = _tcpServer->errorString();
}

RemoteError RemoteSocketServer::deactivate()
{
    if (!isRunning())
        return QStringLiteral("Server is already deactivated");
    RemoteConnection::clear(remoteManagerService);
    // The listening socket closes at once; accepted connections live on until their controllers close.
    _tcpServer->close();
    _tcpServer->deleteLater();
    _tcpServer = nullptr;
    _webSocketServer->deleteLater();
    _webSocketServer = nullptr;
    remoteManagerService.setServerActivated(false);
    logPrintDebug(QStringLiteral("SERVER: deactivate, serverConnections.length: ") + _countAndInfo());
    return std::nullopt;
}

QCoro::Task<RemoteServer::IdResult> RemoteSocketServer::getId()
{
    return remoteManagerService.lookUpHostIdentity();
}

void RemoteSocketServer::_onTcpConnection()
{
    while (QTcpSocket *socket = _tcpServer->nextPendingConnection()) {
        // Owned by the service: an upgraded socket outlives this server.
        socket->setParent(&remoteManagerService);
        socket->setReadBufferSize(RemoteLinkConfig::maxRequestHeadSize);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { _route(socket); });
        QTimer::singleShot(remoteManagerService.config().requestHeadTimeout, socket, [socket] {
            if (!socket->property(routedProperty).toBool())
                socket->abort();
        });
        _route(socket);
    }
}

void RemoteSocketServer::_route(QTcpSocket *socket)
{
    if (socket->property(routedProperty).toBool())
        return;
    const QByteArray bytes = socket->peek(RemoteLinkConfig::maxRequestHeadSize);
    std::optional<HttpRequestHead> head;
    try {
        head = HttpRequestHead::parse(bytes);
    } catch (const std::exception &) {
        _answer(socket, "400 Bad Request");
        return;
    }
    if (!head) {
        if (bytes.size() >= RemoteLinkConfig::maxRequestHeadSize)
            _answer(socket, "431 Request Header Fields Too Large");
        return;
    }
    if (head->path != QLatin1String("/")) {
        _answer(socket, "404 Not Found");
        return;
    }
    if (!head->upgradeToWebSocket) {
        _answer(socket, "426 Upgrade Required\r\nUpgrade: websocket");
        return;
    }
    socket->setProperty(routedProperty, true);
    socket->disconnect(this);
    socket->setReadBufferSize(0);
    // The WebSocket layer checks the rest of the handshake.
    _webSocketServer->handleConnection(socket);
}

void RemoteSocketServer::_answer(QTcpSocket *socket, const char *status)
{
    socket->setProperty(routedProperty, true);
    // Unread input at close would reset the connection before the answer is read.
    socket->readAll();
    socket->write(QByteArray("HTTP/1.1 ") + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
}

void RemoteSocketServer::_onWebSocketConnection()
{
    while (QWebSocket *socket = _webSocketServer->nextPendingConnection()) {
        socket->setMaxAllowedIncomingFrameSize(remoteManagerService.config().maxIncomingSize);
        socket->setMaxAllowedIncomingMessageSize(remoteManagerService.config().maxIncomingSize);
        _onOpen(socket);
    }
}

void RemoteSocketServer::_onOpen(QWebSocket *socket)
{
    const QString id = remoteManagerService.nextConnectionId();
    logPrintDebug(QStringLiteral("SERVER: onOpen START: id: ") + id + QStringLiteral(", serverConnections.length: ")
                  + _countAndInfo());
    if (!remoteManagerService.serverActivated()) {
        logPrintError(QStringLiteral("SERVER: onOpen: id: ") + id + QStringLiteral(", error: Server is not activated"));
        socket->setParent(&remoteManagerService);
        connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        socket->sendTextMessage(RemoteText::closeRequestServerNotActive);
        return;
    }
    auto *connection = new RemoteSocketConnection(remoteManagerService, id, socket, _beforeDisconnect,
                                                  _incomingMessage, &remoteManagerService);
    connection->registerConnection();
    if (_afterConnect)
        _afterConnect(*connection);
    logPrintDebug(QStringLiteral("SERVER: onOpen END: id: ") + id + QStringLiteral(", serverConnections.length: ")
                  + _countAndInfo());
}

QString RemoteSocketServer::_countAndInfo() const
{
    return remoteManagerService.serverConnectionsCountAndInfo();
}

} // namespace kestrova
