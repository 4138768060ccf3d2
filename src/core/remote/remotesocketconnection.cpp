/*
 * Runs one accepted controller socket: it forwards incoming texts, pings the peer on a timer and
 * drops one that is silent, unidentified or not reading. Incoming traffic renews _lastHeard, which
 * the watch timer compares with the allowed silence, while send() and the timer both check the
 * unread backlog. Two flags order the end: after dropped nothing more is sent, and _closed marks
 * that the socket has ended. _onClose() then tells the callback, unregisters the connection and
 * schedules its deletion.
 */
#include "remote/remotesocketconnection.h"

#include "remote/remotemanagerservice.h"
#include "remote/remotelinkconfig.h"
#include "remote/remotetext.h"

#include <QWebSocket>

#include <algorithm>

namespace kestrova {

RemoteSocketConnection::RemoteSocketConnection(RemoteManagerService &service, QString connectionId,
                                               QWebSocket *socket, BeforeDisconnect beforeDisconnect,
                                               IncomingMessage incomingMessage, QObject *parent)
    : RemoteConnection(service, std::move(connectionId), std::move(beforeDisconnect), std::move(incomingMessage),
                       parent),
      _socket(socket)
{
    socket->setParent(this);
    _lastHeard.start();
    connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
        _lastHeard.start();
        if (_incomingMessage)
            _incomingMessage(*this, text);
    });
    connect(socket, &QWebSocket::binaryMessageReceived, this, [this] { _lastHeard.start(); });
    connect(socket, &QWebSocket::pong, this, [this] { _lastHeard.start(); });
    connect(socket, &QWebSocket::disconnected, this, &RemoteSocketConnection::_onClose);
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, &RemoteSocketConnection::_onError);
    const RemoteLinkConfig &config = remoteManagerService.config();
    // Often enough to see a flood of unread pongs before it grows large.
    connect(&_watchTimer, &QTimer::timeout, this, &RemoteSocketConnection::_onWatchTime);
    // The tick is shorter than the ping interval, so _onWatchTime() measures the interval itself:
    // with 5000 ms it is called every 250 ms but pings only once 5000 ms have passed.
    _watchTimer.start(std::min(config.pingInterval, std::chrono::milliseconds(250)));
    _sincePing.start();
    // Otherwise a peer that never says who it is would hold the host for ever.
    QTimer::singleShot(config.identifyTimeout, this, [this] {
        if (!identified)
            drop(QStringLiteral("no client info"));
    });
}

RemoteSocketConnection::~RemoteSocketConnection()
{
    if (_socket) {
        // Without this, abort() could reach _onClose() while the object is being destroyed.
        _socket->disconnect(this);
        _socket->abort();
    }
}

void RemoteSocketConnection::send(const QString &text)
{
    // The backlog test comes last because it needs a live socket and may itself drop the
    // connection; the text is then discarded.
    if (!_socket || _closed || dropped || _dropWhenUnread())
        return;
    // At most three UTF-8 bytes per UTF-16 unit: an upper bound without encoding the text twice.
    _largestUnsentMessage = std::max(_largestUnsentMessage, qint64(text.size()) * 3);
    _socket->sendTextMessage(text);
}

void RemoteSocketConnection::setControlling(bool controlling)
{
    if (!_socket)
        return;
    const RemoteLinkConfig &config = remoteManagerService.config();
    const std::uint64_t limit = controlling ? config.maxIncomingSize : config.maxUncontrolledIncomingSize;
    _socket->setMaxAllowedIncomingFrameSize(limit);
    _socket->setMaxAllowedIncomingMessageSize(limit);
}

// The bound grows with the largest queued message. With maxUnsentBytes at 1000 and a message of
// 400 UTF-16 units, 1000 + 1200 = 2200 unread bytes are tolerated and 2201 drop the peer. An empty
// queue takes the extra away again. In send() the new text is not yet counted.
bool RemoteSocketConnection::_dropWhenUnread()
{
    const qint64 unsent = _socket->bytesToWrite();
    if (unsent == 0)
        _largestUnsentMessage = 0;
    if (unsent <= remoteManagerService.config().maxUnsentBytes + _largestUnsentMessage)
        return false;
    drop(QStringLiteral("answers left unread"));
    return true;
}

void RemoteSocketConnection::dispose()
{
    // Only asks the controller to close; the socket stays open here until the peer does so.
    send(RemoteText::closeRequestDispose);
}

void RemoteSocketConnection::drop(const QString &reason)
{
    if (_closed || dropped || !_socket)
        return;
    // Set before closing, so that whatever close() sets off finds the connection already dropped
    // and a second drop() returns early.
    dropped = true;
    logPrintDebug(QStringLiteral("CONNECTION: drop: id: ") + id + QStringLiteral(", reason: ") + reason);
    _watchTimer.stop();
    _socket->close(QWebSocketProtocol::CloseCodePolicyViolated, reason);
    // A peer that does not answer the closing handshake is cut off.
    QWebSocket *socket = _socket;
    // The socket is the timer's context, so nothing is aborted if it is destroyed first.
    QTimer::singleShot(remoteManagerService.config().answerLinger, socket, [socket] { socket->abort(); });
}

void RemoteSocketConnection::leave()
{
    if (_closed || dropped || !_socket)
        return;
    // Must precede setting dropped, after which send() discards every text.
    send(RemoteText::closeRequestDispose);
    dropped = true;
    _watchTimer.stop();
    // Closing flushes what is queued, the request included, while the event loop is about to stop.
    _socket->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("host quit"));
}

void RemoteSocketConnection::_onWatchTime()
{
    if (!_socket || _dropWhenUnread())
        return;
    const RemoteLinkConfig &config = remoteManagerService.config();
    if (_lastHeard.elapsed() > config.silenceTimeout.count()) {
        drop(QStringLiteral("no answer to pings"));
    } else if (_sincePing.elapsed() >= config.pingInterval.count()) {
        _sincePing.start();
        _socket->ping();
    }
}

// Reached from the disconnected signal and from _onError(), so _closed guards against a second
// run. The callback runs while the connection is still registered. Deletion is deferred because
// the socket whose signal may be running is a child of this object.
void RemoteSocketConnection::_onClose()
{
    if (_closed)
        return;
    _closed = true;
    _watchTimer.stop();
    logPrintDebug(QStringLiteral("CONNECTION: onClose START: id: ") + id + QStringLiteral(", reason: ")
                  + QString::number(int(_socket->closeCode())) + QStringLiteral(", message: ")
                  + _socket->closeReason());
    if (_beforeDisconnect)
        _beforeDisconnect(*this);
    unregisterConnection();
    logPrintDebug(QStringLiteral("CONNECTION: onClose END: id: ") + id + QStringLiteral(", serverConnections.length: ")
                  + remoteManagerService.serverConnectionsCountAndInfo());
    deleteLater();
}

void RemoteSocketConnection::_onError()
{
    logPrintError(QStringLiteral("CONNECTION: onError: id: ") + id + QStringLiteral(", error: ")
                  + _socket->errorString());
    // Tells the peer if that is still possible; send() does nothing once the connection is closed
    // or dropped.
    dispose();
    // A broken socket never completes a closing handshake; end it so the close follows.
    if (_socket->state() != QAbstractSocket::ConnectedState)
        _onClose();
}

} // namespace kestrova
