#pragma once

#include "remote/remoteclient.h"

#include <QPointer>
#include <QTimer>

#include <QWebSocket>

namespace kestrova {

// The WebSocket controller end: one client connection to "ws://<host ID>/", pinged every
// few seconds, closed on the host's control texts.
class RemoteSocketClient : public RemoteClient
{
    Q_OBJECT

public:
    explicit RemoteSocketClient(RemoteManagerService &service, QObject *parent = nullptr);
    ~RemoteSocketClient() override;

    QCoro::Task<RemoteError> connect(QString hostId, Callback afterConnect, Callback beforeDisconnect,
                                     IncomingMessage incomingMessage) override;
    RemoteError disconnect() override;
    RemoteError send(const QString &text) override;
    bool hasSocket() const override { return _socket != nullptr; }

Q_SIGNALS:
    // The connection opened or failed to.
    void settled();

private:
    void _onOpen();
    void _onClose();
    void _onError();
    void _onMessage(const QString &text);
    void _recordError(const QString &error);
    void _settle();

    QPointer<QWebSocket> _socket;
    QTimer _pingTimer;
    RemoteError _failure;
    bool _settled = false;
    bool _opened = false;
    bool _closingNotActive = false;
    bool _endedByHost = false;
    Callback _afterConnect;
    Callback _beforeDisconnect;
    IncomingMessage _incomingMessage;
};

} // namespace kestrova
