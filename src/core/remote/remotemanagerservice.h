#pragma once

#include "app/basecontroller.h"
#include "common/json.h"
#include "profile/profilemodes.h"
#include "remote/remoteclient.h"
#include "remote/remoteconnection.h"
#include "remote/remoteeditorport.h"
#include "remote/remoteerror.h"
#include "remote/remoteprompterport.h"
#include "remote/remoteserver.h"
#include "remote/remotelinkconfig.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QTcpSocket;

namespace kestrova {

class AppLogger;
struct HttpRequestHead;

// The application-wide service of the remote link, registered at start-up. One device is the
// host (it listens and shows the prompter) or the controller (it connects and drives it),
// never both. It owns the role state the screens observe, turns the user's intentions into
// remote messages, and routes received messages to the editor, the prompter roles or a notice.
class RemoteManagerService : public BaseController
{
    Q_OBJECT

public:
    static inline const QString widgetIdServerConnectionsDirty = QStringLiteral("widgetIdServerConnectionsDirty");
    // The connection summary names this many connections at most.
    static constexpr qsizetype maxSummaryEntries = 8;

    using DocumentListener = std::function<void(std::optional<QString> jsonDocument, int editorCursorOffset)>;
    using RemoteSendDocumentListener = std::function<void(std::optional<QString> errorMessage)>;
    using ServerPrompterCommandListener = std::function<void(const QString &data)>;
    // Awaited before the next prompter command's handling goes on.
    using ClientPrompterCommandListener = std::function<QCoro::Task<>(QString data)>;
    using ClientTickValuesListener = std::function<void(bool isPaused, int speedIndex, bool isMoveDownward, double pos)>;
    using IdLookup = std::function<QCoro::Task<RemoteServer::IdResult>()>;
    // Takes over a host connection whose head (still unread) the link does not serve itself: anything
    // but an upgrade on "/". False leaves the connection to the link, which answers it as before.
    using WebRequestHandler = std::function<bool(QTcpSocket *socket, const HttpRequestHead &head)>;

    RemoteManagerService(AppLogger &logger, ProfileModes profileMode, QObject *parent = nullptr);
    ~RemoteManagerService() override;

    // This run's identifier, a random version-4 UUID.
    const QString instanceId;
    AppLogger &logger() const { return _logger; }

    // Observable state; each setter signals only a change.
    bool serverActivated() const { return _serverActivated; }
    void setServerActivated(bool value);
    const QString &serverHostId() const { return _serverHostId; }
    void setServerHostId(const QString &value);
    // Insertion-ordered.
    const QList<RemoteConnection *> &serverConnections() const { return _serverConnections; }
    // The first connection that identified itself and was not turned away; none without one.
    RemoteConnection *controllingConnection() const;
    bool clientConnected() const { return _clientConnected; }
    // `endedByHost`: the host asked for the close (its user ended host mode), not a broken link.
    void setClientConnected(bool value, bool endedByHost = false);
    // The last disconnection was the host's own close.
    bool clientEndedByHost() const { return _clientEndedByHost; }
    bool serverBusy() const { return _serverBusy; }
    void setServerBusy(bool value);
    bool clientBusy() const { return _clientBusy; }
    void setClientBusy(bool value);
    const QString &clientHostId() const { return _clientHostId; }
    void setClientHostId(const QString &value);

    // Set by the editor just before its request, by the prompter roles while they run.
    DocumentListener documentListener;
    RemoteSendDocumentListener remoteSendDocumentListener;
    ServerPrompterCommandListener serverPrompterCommandListener;
    // Set by the web pages' service while it lives.
    WebRequestHandler webRequestHandler;
    ClientPrompterCommandListener clientPrompterCommandListener;
    ClientTickValuesListener clientTickValuesListener;

    // Host.
    QCoro::Task<RemoteServer::IdResult> getId();
    // (host ID, none) or ("", the failure).
    QCoro::Task<std::pair<QString, RemoteError>> activateServer(QString address);
    RemoteError deactivateServer();
    // The application is quitting: every controller is told that the host ended the session, not
    // left to find a broken link. Runs by itself as the application quits.
    void leaveControllers();
    // False when the command is too large for the peers and was not sent.
    bool serverSendCommand(const QString &data);
    void serverSendTickValues(bool isPaused, int speedIndex, bool isMoveDownward, double pos);
    void serverSaveRemoteRemoteDocumentRequest(const Json &payload);
    void serverRemovePrompterCommandListener();
    QString getServerConnectionsClientInfo() const;
    QString getServerConnectionsDisplayId() const;

    // Controller.
    QCoro::Task<RemoteError> connectClient(QString hostId);
    RemoteError disconnectClient();
    RemoteError clientSendCommand(const QString &data);
    RemoteError clientSendDocumentRequest();
    // Remembers the payload's "path": only such paths are written when the host sends them back.
    RemoteError clientRemoteSendDocumentRequest(const Json &payload);
    void clientAddPrompterCommandListener(ClientPrompterCommandListener commandListener,
                                          ClientTickValuesListener tickValuesListener);
    void clientRemovePrompterCommandListener();
    void clientRemoveDocumentListener();
    void clientRemoveRemoteSendDocumentListener();

    // Leaves the prompter route when it is on top; true when it was.
    bool closePrompterIfOpened();

    // Collaborators, replaceable (tests, later roles).
    const RemoteLinkConfig &config() const { return _config; }
    void setConfig(const RemoteLinkConfig &config) { _config = config; }
    // This device's address; the platform lookup unless set (tests inject loopback).
    void setIdLookup(IdLookup lookup) { _idLookup = std::move(lookup); }
    QCoro::Task<RemoteServer::IdResult> lookUpHostIdentity();
    void setEditorPort(std::unique_ptr<RemoteEditorPort> port);
    void setPrompterPort(std::unique_ptr<RemotePrompterPort> port);

    // Used by the transport.
    void registerConnection(RemoteConnection *connection);
    void unregisterConnection(const QString &id);
    void notifyServerConnectionsChanged();
    QString nextConnectionId();
    // The count, a blank and the connection summary, as the link's log lines show them.
    QString serverConnectionsCountAndInfo() const;
    // The client this service holds, none between connections.
    RemoteClient *client() const { return _client; }
    // Only the client connected or being connected (or, with neither, the one just forgotten) sets
    // clientConnected: a late event of a replaced socket must not.
    bool speaksForLink(const RemoteClient *client) const;

Q_SIGNALS:
    void serverActivatedChanged(bool value);
    void serverHostIdChanged(const QString &value);
    void serverConnectionsChanged();
    void clientConnectedChanged(bool value);
    void serverBusyChanged(bool value);
    void clientBusyChanged(bool value);
    void clientHostIdChanged(const QString &value);

private:
    bool _isServerActive() const;
    bool _isClientConnected() const;
    void _retireClient(RemoteClient *client);
    // Only the controlling connection may send large messages.
    void _updateControlling();
    // The notice's text when `text` is above the peer's message limit, none when it fits.
    std::optional<QString> _tooLarge(const QString &text) const;
    // Every registered connection; a message too large is not sent and this device's user is told.
    bool _sendOnConnections(const QString &text);
    void _onServerAfterConnect(RemoteConnection &connection);
    void _onServerIncomingMessage(RemoteConnection &connection, const QString &text);
    void _onClientIncomingMessage(RemoteClient &client, const QString &text);
    QCoro::Task<> _handleServerMessage(QPointer<RemoteConnection> connection, QString text);
    QCoro::Task<> _handleClientMessage(QPointer<RemoteClient> client, QString text);
    QCoro::Task<> _turnAway(QPointer<RemoteConnection> connection, bool otherDevice, bool itself);
    QCoro::Task<> _sendDocumentResponse(QPointer<RemoteConnection> connection);
    QCoro::Task<> _openSentDocument(QPointer<RemoteConnection> connection, Json payload);
    void _handleServerPrompterCommand(const QString &data);
    QCoro::Task<> _saveRemoteDocument(Json payload);
    void _logDebug(const QString &text) const;
    void _logError(const QString &text) const;

    AppLogger &_logger;
    const ProfileModes _profileMode;
    RemoteLinkConfig _config;
    IdLookup _idLookup;
    std::unique_ptr<RemoteEditorPort> _editorPort;
    std::unique_ptr<RemotePrompterPort> _prompterPort;

    QPointer<RemoteServer> _server;
    QPointer<RemoteClient> _client;
    QPointer<RemoteClient> _connectingClient;
    bool _serverActivated = false;
    QString _serverHostId;
    QList<RemoteConnection *> _serverConnections;
    quint64 _connectionCount = 0;
    bool _clientConnected = false;
    bool _clientEndedByHost = false;
    bool _serverBusy = false;
    bool _clientBusy = false;
    QString _clientHostId;
    // Paths this controller sent to a host during the run.
    QSet<QString> _sentPaths;
};

} // namespace kestrova
