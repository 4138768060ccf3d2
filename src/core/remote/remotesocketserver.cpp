/*
 * Listens on one TCP port, reads each request head and passes the socket on: a WebSocket upgrade
 * of "/" to the handshake server, other requests to the service's web handler or a short HTTP
 * answer. activate() stores the callbacks that _onOpen() later gives to each connection. A
 * controller's socket passes through _onTcpConnection(), _route(), _onWebSocketConnection() and
 * _onOpen(). The routed property marks a socket whose way is decided, which keeps _route() and the
 * head timeout off it.
 */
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

// Tries the configured ports in order until one listens. With ports 5000 to 5002 and 5000 taken,
// that attempt is torn down and, after a pause, 5001 is tried, giving "<address>:5001" as the host
// ID. If every port fails, the failure of the last one is returned.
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
    // A copy, not a reference: it is read between two waits, before self has been tested again.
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
        // Read only after the waits, because acceptError can report a failure after listen() has
        // succeeded.
        failure = _startFailure;
        if (!failure) {
            hostId = address + u':' + QString::number(port);
            // Until this point _onOpen() turns controllers away with the not-active text, even
            // though the port is already listening.
            remoteManagerService.setServerActivated(true);
            break;
        }
        co_await QCoro::sleepFor(config.retryPause);
        if (!self)
            co_return std::pair<QString, RemoteError>{QString(), failure};
        // A failed _start() still leaves its server objects behind, so isRunning() is true and
        // they must be released before the next port. If someone else deactivated the server
        // during the pause, this reports so and ends the search.
        if (const RemoteError released = deactivate()) {
            failure = released;
            break;
        }
    }
    logPrintDebug(QStringLiteral("SERVER: activate, serverConnections.length: ") + _countAndInfo());
    co_return std::pair<QString, RemoteError>{hostId, failure};
}

// Makes fresh server objects for one port and leaves the outcome in _startFailure. isRunning()
// turns true here, before listening has succeeded, so a second activate() is refused while the
// first is still waiting.
void RemoteSocketServer::_start(const QHostAddress &address, int port)
{
    _startFailure.reset();
    _tcpServer = new QTcpServer(this);
    _webSocketServer = new QWebSocketServer(QStringLiteral("Kestrova"), QWebSocketServer::NonSecureMode, this);
    _webSocketServer->setHandshakeTimeout(remoteManagerService.config().requestHeadTimeout);
    connect(_webSocketServer, &QWebSocketServer::newConnection, this, &RemoteSocketServer::_onWebSocketConnection);
    connect(_tcpServer, &QTcpServer::newConnection, this, &RemoteSocketServer::_onTcpConnection);
    connect(_tcpServer, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError error) {
        if (!_tcpServer)
            return;
        if (error == QAbstractSocket::SocketResourceError) {
            // No descriptor left: the pending connection would be offered again at once, for ever.
            _tcpServer->pauseAccepting();
            // The listening server is the timer's context, so accepting is not resumed on one that
            // has been deleted meanwhile.
            QTimer::singleShot(remoteManagerService.config().acceptPause, _tcpServer,
                               [server = _tcpServer] { server->resumeAccepting(); });
        } else if (!_startFailure) {
            // Keeps the first error, which a later one does not replace.
            _startFailure = _tcpServer->errorString();
        }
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
    // Cleared at once, so isRunning() is false on return although the deletion itself is deferred.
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
        // Refused sockets are never counted, so they need no handler to count them down. With a
        // limit of 100, the next socket is aborted while 100 are alive.
        if (_liveSockets >= remoteManagerService.config().maxSockets) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++_liveSockets;
        // Counted down on destruction, not on disconnection, so a socket takes up its place for as
        // long as the object exists.
        connect(socket, &QObject::destroyed, this, [this] { --_liveSockets; });
        // Owned by the service: an upgraded socket outlives this server.
        socket->setParent(&remoteManagerService);
        // Bounds what a peer can make the host hold before its request is known; _route() lifts
        // the bound for an upgraded socket.
        socket->setReadBufferSize(RemoteLinkConfig::maxRequestHeadSize);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { _route(socket); });
        QTimer::singleShot(remoteManagerService.config().requestHeadTimeout, socket, [socket] {
            if (!socket->property(routedProperty).toBool())
                socket->abort();
        });
        // Bytes may have arrived before readyRead was connected, and no signal need follow for
        // them.
        _route(socket);
    }
}

// Runs on each arrival of bytes until the socket is routed. It peeks instead of reading, so the
// web handler or the WebSocket server still finds the whole request in the socket.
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
        // An incomplete head normally waits for more bytes. Once the read buffer is full no more
        // can come in, so waiting would lead only to the timeout.
        if (bytes.size() >= RemoteLinkConfig::maxRequestHeadSize)
            _answer(socket, "431 Request Header Fields Too Large");
        return;
    }
    // A plain request for "/" is offered to the web handler too; if the handler declines it, the
    // request goes on to upgradeRefusal() below.
    const bool controllerLink = head->path == QLatin1String("/") && head->upgradeToWebSocket;
    if (!controllerLink && remoteManagerService.webRequestHandler
        && remoteManagerService.webRequestHandler(socket, *head)) {
        socket->setProperty(routedProperty, true);
        // Only the routing: the count of live sockets still hears of its end.
        disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
        return;
    }
    if (head->path != QLatin1String("/")) {
        _answer(socket, "404 Not Found");
        return;
    }
    if (const std::optional<QByteArray> refusal = head->upgradeRefusal()) {
        _answer(socket, *refusal);
        return;
    }
    socket->setProperty(routedProperty, true);
    // From here the WebSocket layer does the reading, so _route() must no longer be called for
    // this socket.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    // Zero means no limit: the bound was meant for the head, and messages are limited on the
    // QWebSocket instead.
    socket->setReadBufferSize(0);
    _webSocketServer->handleConnection(socket);
}

void RemoteSocketServer::_answer(QTcpSocket *socket, const QByteArray &status)
{
    // Marked first, so that the head timeout does not cut the answer off; the linger timer below
    // ends the socket.
    socket->setProperty(routedProperty, true);
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    socket->write("HTTP/1.1 " + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    // Closing with unread input would reset the connection and could destroy the answer before the
    // peer reads it: what still comes is read and dropped until the peer closes, for a bounded time.
    socket->readAll();
    // The socket itself is the receiver, so the draining goes on even if this server is destroyed.
    connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
    QTimer::singleShot(remoteManagerService.config().answerLinger, socket, [socket] { socket->abort(); });
}

void RemoteSocketServer::_onWebSocketConnection()
{
    // One signal may stand for several finished handshakes, so the queue is emptied.
    while (QWebSocket *socket = _webSocketServer->nextPendingConnection()) {
        // Large messages only once the connection controls the host.
        socket->setMaxAllowedIncomingFrameSize(remoteManagerService.config().maxUncontrolledIncomingSize);
        socket->setMaxAllowedIncomingMessageSize(remoteManagerService.config().maxUncontrolledIncomingSize);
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
        // Taken from the WebSocket server, whose deletion would otherwise end it before the
        // controller has read the refusal. It goes once the controller closes in answer.
        socket->setParent(&remoteManagerService);
        connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        socket->sendTextMessage(RemoteText::closeRequestServerNotActive);
        return;
    }
    // Past the bound of connections waiting to identify, the oldest goes: a squatter cannot keep a
    // newcomer out.
    QList<RemoteConnection *> waiting;
    for (RemoteConnection *connection : remoteManagerService.serverConnections()) {
        if (!connection->identified && !connection->dropped)
            waiting.append(connection);
    }
    // Connections already dropped but still closing were left out of the count. With a limit of 8
    // and 8 waiting, one is dropped and the newcomer makes it 8 again.
    if (waiting.size() >= remoteManagerService.config().maxUnidentifiedConnections)
        waiting.first()->drop(QStringLiteral("too many connections waiting to identify"));
    auto *connection = new RemoteSocketConnection(remoteManagerService, id, socket, _beforeDisconnect,
                                                  _incomingMessage, &remoteManagerService);
    // Registered before the callback runs, so the callback already finds the connection in the
    // service's registry.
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
