#pragma once

#include "web/webcontrol.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class QTcpSocket;
class QTimer;
class QWebSocket;
class QWebSocketServer;

namespace kestrova {

class RemoteManagerService;
class WebPrompterPort;
struct HttpRequestHead;

// The remote page, the confidence view, their WebSocket ("/ws") and the control API ("/api/v1/...")
// on the host's link port. Every request shows the token of the current activation of host mode;
// deactivating host mode ends every web session.
class WebRemoteService : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxSessions = 16;
    static constexpr qsizetype maxBodySize = 64 * 1024;
    static constexpr std::chrono::milliseconds refusalDelay{250};
    // How often the sessions' state is compared with the prompter's: a display frame or less.
    static constexpr std::chrono::milliseconds pushInterval{8};

    WebRemoteService(RemoteManagerService &remoteManager, std::unique_ptr<WebPrompterPort> port,
                     QObject *parent = nullptr);
    ~WebRemoteService() override;

    // Empty while host mode is off.
    const QByteArray &token() const { return _token; }
    // "http://ADDRESS:PORT/?token=TOKEN" while host mode is on, empty otherwise.
    QString pageAddress() const;
    int sessionCount() const { return int(_sessions.size()); }
    WebControl &control() { return _control; }

Q_SIGNALS:
    void pageAddressChanged(const QString &address);

private:
    struct Session
    {
        QWebSocket *socket = nullptr;
        bool view = false;
    };

    void _onServerActivated(bool activated);
    bool _take(QTcpSocket *socket, const HttpRequestHead &head);
    void _read(QTcpSocket *socket);
    void _serve(QTcpSocket *socket, const HttpRequestHead &head, const QByteArray &body);
    void _upgrade(QTcpSocket *socket, const HttpRequestHead &head, bool view);
    void _refuse(QTcpSocket *socket, const HttpRequestHead &head, bool tokenGiven);
    void _onSessionOpened();
    void _onSessionMessage(QWebSocket *socket, const QString &text);
    void _closeSessions();
    void _push(bool force = false);

    RemoteManagerService &_remoteManager;
    // Either may go first when the services are cleared.
    QPointer<RemoteManagerService> _remoteManagerGuard;
    std::unique_ptr<WebPrompterPort> _port;
    WebControl _control;
    QByteArray _token;
    QWebSocketServer *_webSocketServer = nullptr;
    QTimer *_pushTimer = nullptr;
    QList<Session> _sessions;
    // Sockets handed to the WebSocket layer whose handshake has not finished.
    QList<QPointer<QTcpSocket>> _upgrading;
    QByteArray _lastState;
    QByteArray _lastTextKey;
    QByteArray _lastText;
};

} // namespace kestrova
