#pragma once

#include "remote/remoteconnection.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <QWebSocket>

namespace kestrova {

// A RemoteConnection over one accepted WebSocket, which it owns. Deletes itself (later)
// once the socket has closed and the connection has left the registry. A peer that does not
// identify itself in time, stops answering the host's pings or leaves its answers unread is dropped.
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
    void drop(const QString &reason) override;
    void leave() override;
    void setControlling(bool controlling) override;

private:
    void _onClose();
    void _onError();
    void _onWatchTime();
    // Drops a peer that leaves too much unread; true when it did.
    bool _dropWhenUnread();

    QPointer<QWebSocket> _socket;
    QTimer _watchTimer;
    QElapsedTimer _sincePing;
    // Since the peer last sent anything, a pong included.
    QElapsedTimer _lastHeard;
    // The largest message queued since the peer last read everything: one answer, however large,
    // may take its time over a slow network; only what piles up beyond it counts against the bound.
    qint64 _largestUnsentMessage = 0;
    bool _closed = false;
};

} // namespace kestrova
