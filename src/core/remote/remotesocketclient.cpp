/*
 * Runs one outgoing WebSocket as the controller's link and turns its signals into callbacks, the
 * service's connected state and the result of connect(). While _socket is set, a connection is
 * opening, open or closing, and a second connect() is refused. Errors are kept in _failure and
 * lead into the same closing path as a normal end, _onClose(), which clears _socket and emits
 * closed(). connect() waits for settled(), raised by opening, closing or destruction, whichever
 * comes first.
 */
#include "remote/remotesocketclient.h"

#include "remote/remoteactions.h"
#include "remote/remotemanagerservice.h"
#include "remote/remotetext.h"
#include "remote/remotelinkconfig.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QUrl>
#include <QWebSocket>

namespace kestrova {

namespace {

// The host's answer on reaching it while it is not active.
constexpr auto closeCodeServerNotActive = QWebSocketProtocol::CloseCode(9061);

} // namespace

RemoteSocketClient::RemoteSocketClient(RemoteManagerService &service, QObject *parent)
    : RemoteClient(service, ConnectionTypes::socket, parent)
{
    // The timer runs from connect() until _onClose(), so it can fire before the socket has opened.
    QObject::connect(&_pingTimer, &QTimer::timeout, this, [this] {
        if (_socket)
            _socket->ping();
    });
}

RemoteSocketClient::~RemoteSocketClient()
{
    // A connect() still waiting for the opening returns instead of waiting forever.
    _settle();
    if (_socket) {
        // The signals are cut first so that abort() cannot call _onClose() on an object being
        // destroyed.
        _socket->disconnect(this);
        _socket->abort();
    }
}

QCoro::Task<RemoteError> RemoteSocketClient::connect(QString hostId, Callback afterConnect, Callback beforeDisconnect,
                                                     IncomingMessage incomingMessage)
{
    if (_socket)
        co_return QStringLiteral("Client is already connected");
    _afterConnect = std::move(afterConnect);
    _beforeDisconnect = std::move(beforeDisconnect);
    _incomingMessage = std::move(incomingMessage);
    _failure.reset();
    _settled = false;
    _opened = false;
    _closingNotActive = false;

    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    _socket = socket;
    socket->setMaxAllowedIncomingFrameSize(remoteManagerService.config().maxIncomingSize);
    socket->setMaxAllowedIncomingMessageSize(remoteManagerService.config().maxIncomingSize);
    QObject::connect(socket, &QWebSocket::connected, this, &RemoteSocketClient::_onOpen);
    QObject::connect(socket, &QWebSocket::disconnected, this, &RemoteSocketClient::_onClose);
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, &RemoteSocketClient::_onError);
    QObject::connect(socket, &QWebSocket::textMessageReceived, this, &RemoteSocketClient::_onMessage);
    _pingTimer.start(remoteManagerService.config().pingInterval);

    // This object may be deleted during either wait below, so the delay is fetched beforehand and
    // self is tested before a member is touched again.
    const QPointer<RemoteSocketClient> self(this);
    const auto settleDelay = remoteManagerService.config().connectSettleDelay;
    socket->open(QUrl(QStringLiteral("ws://") + hostId + u'/'));
    // If open() has already settled the attempt, the signal is gone and waiting for it would never
    // end.
    if (!_settled)
        co_await qCoro(this, &RemoteSocketClient::settled);
    if (!self)
        co_return QStringLiteral("Client is already disconnected");
    // An inactive host refuses only after the WebSocket has opened, by a control text. The delay
    // gives that text time to arrive and the closing time to fill _failure.
    co_await QCoro::sleepFor(settleDelay);
    if (!self)
        co_return QStringLiteral("Client is already disconnected");
    // A connection that opened and closed again within the wait is no connection.
    if (!_failure && !_socket)
        co_return QStringLiteral("Client is already disconnected");
    co_return _failure;
}

RemoteError RemoteSocketClient::disconnect()
{
    if (!_socket)
        return QStringLiteral("Client is already disconnected");
    // Only starts the closing. Until _onClose() has run, hasSocket() stays true and connect() is
    // still refused.
    _socket->close();
    return std::nullopt;
}

RemoteError RemoteSocketClient::send(const QString &text)
{
    if (!_socket)
        return QStringLiteral("Client is already disconnected");
    _socket->sendTextMessage(text);
    return std::nullopt;
}

// Emits settled() at most once per connect(), since the opening and the later closing of one
// connection both come here.
void RemoteSocketClient::_settle()
{
    if (_settled)
        return;
    _settled = true;
    Q_EMIT settled();
}

void RemoteSocketClient::_onOpen()
{
    logPrintDebug(QStringLiteral("CLIENT: onOpen"));
    _opened = true;
    if (remoteManagerService.speaksForLink(this))
        remoteManagerService.setClientConnected(true);
    // The service state and the callback come before _settle(), so connect() resumes with both
    // done.
    if (_afterConnect)
        _afterConnect(*this);
    _settle();
}

void RemoteSocketClient::_onClose()
{
    QWebSocket *socket = _socket;
    if (!socket)
        return;
    const int code = int(socket->closeCode());
    logPrintDebug(QStringLiteral("CLIENT: onClose, reason: ") + QString::number(code) + QStringLiteral(",  message: ")
                  + socket->closeReason());
    // A refusal by text or by close code replaces any error recorded earlier, so the user is told
    // the actual cause.
    if (_closingNotActive || code == int(closeCodeServerNotActive))
        _failure = QStringLiteral("Server is not active");
    else if (!_opened && !_failure)
        _recordError(socket->errorString()); // refused or unreachable: no error signal follows
    // The callback runs while _socket is still set. The pointer is cleared before the service and
    // closed() are told, so their handlers see hasSocket() as false.
    if (_beforeDisconnect)
        _beforeDisconnect(*this);
    _pingTimer.stop();
    _socket = nullptr;
    socket->disconnect(this);
    // Deletion is deferred because this usually runs inside one of the socket's own signals.
    socket->deleteLater();
    // A socket that never opened, or was replaced by a newer client, does not speak for the service.
    if (_opened && remoteManagerService.speaksForLink(this))
        remoteManagerService.setClientConnected(false, _endedByHost);
    _settle();
    Q_EMIT closed();
}

void RemoteSocketClient::_onError()
{
    if (!_socket)
        return;
    _recordError(_socket->errorString());
    // close() may run _onClose() before it returns and clear _socket, hence the second test of the
    // pointer below.
    _socket->close();
    // A connection that never opened reports no close of its own.
    if (_socket && _socket->state() == QAbstractSocket::UnconnectedState)
        _onClose();
}

void RemoteSocketClient::_recordError(const QString &error)
{
    logPrintError(QStringLiteral("CLIENT: onError, error: ") + error);
    _failure = error;
}

void RemoteSocketClient::_onMessage(const QString &text)
{
    const RemoteText::Kind kind = RemoteText::classify(text);
    if (kind != RemoteText::Kind::tickValues && !text.contains(RemoteActions::serverSaveRemoteDocumentRequest))
        logPrintDebug(QStringLiteral("CLIENT: onMessage, message: ") + text);
    switch (kind) {
    case RemoteText::Kind::closeRequestDispose:
        // The flag is set before close(), because _onClose() passes it on to the service and may
        // run within that call.
        _endedByHost = true;
        _socket->close();
        break;
    case RemoteText::Kind::closeRequestServerNotActive:
        _closingNotActive = true;
        _socket->close(closeCodeServerNotActive);
        break;
    case RemoteText::Kind::tickValues:
    case RemoteText::Kind::message:
        if (_incomingMessage)
            _incomingMessage(*this, text);
        break;
    }
}

} // namespace kestrova
