#include "remote/remotesocketconnection.h"

#include "remote/remotemanagerservice.h"
#include "remote/remotetext.h"

#include <QWebSocket>

namespace kestrova {

RemoteSocketConnection::RemoteSocketConnection(RemoteManagerService &service, QString connectionId,
                                               QWebSocket *socket, BeforeDisconnect beforeDisconnect,
                                               IncomingMessage incomingMessage, QObject *parent)
    : RemoteConnection(service, std::move(connectionId), std::move(beforeDisconnect), std::move(incomingMessage),
                       parent),
      _socket(socket)
{
    socket->setParent(this);
    connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
        if (_incomingMessage)
            _incomingMessage(*this, text);
    });
    connect(socket, &QWebSocket::disconnected, this, &RemoteSocketConnection::_onClose);
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, &RemoteSocketConnection::_onError);
}

RemoteSocketConnection::~RemoteSocketConnection()
{
    if (_socket) {
        _socket->disconnect(this);
        _socket->abort();
    }
}

void RemoteSocketConnection::send(const QString &text)
{
    if (_socket && !_closed)
        _socket->sendTextMessage(text);
}

void RemoteSocketConnection::dispose()
{
    send(RemoteText::closeRequestDispose);
}

void RemoteSocketConnection::_onClose()
{
    if (_closed)
        return;
    _closed = true;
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
    dispose();
    // A broken socket never completes a closing handshake; end it so the close follows.
    if (_socket->state() != QAbstractSocket::ConnectedState)
        _onClose();
}

} // namespace kestrova
