/*
 * Coordinates both roles of the remote link: as host it keeps the registry of controllers and
 * decides which one is in control, as controller it keeps one client connected to a host. The two
 * roles exclude each other through the checks in activateServer and connectClient. Transport
 * objects report through callbacks, which start detached coroutines that answer requests or pass
 * data to ports and listeners. The service, a connection or a client may be deleted while such a
 * coroutine waits, so they are held in QPointers and checked before use afterwards.
 */
#include "remote/remotemanagerservice.h"

#include "app/approutes.h"
#include "app/asynchelper.h"
#include "app/navigationport.h"
#include "command/clientrequestsetupcommand.h"
#include "files/filehelper.h"
#include "i18n/apptranslations.h"
#include "logging/applogger.h"
#include "misc/mischelper.h"
#include "remote/hostaddresslookup.h"
#include "remote/remoteactions.h"
#include "remote/remotefilepayload.h"
#include "remote/remotemessage.h"
#include "remote/remotetext.h"
#include "remote/remotetickvalues.h"

#include <QCoro/QCoroTimer>
#include <QCoreApplication>
#include <QUuid>

namespace kestrova {

namespace {

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

RemoteManagerService::RemoteManagerService(AppLogger &logger, ProfileModes profileMode, QObject *parent)
    : BaseController(parent),
      instanceId(QUuid::createUuid().toString(QUuid::WithoutBraces)),
      _logger(logger),
      _profileMode(profileMode),
      _editorPort(std::make_unique<RemoteEditorPort>()),
      _prompterPort(std::make_unique<RemotePrompterPort>())
{
    // Ties the farewell to the end of the event loop, when the connections still exist; the
    // destructor would be too late to ask the controllers to close.
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &RemoteManagerService::leaveControllers);
}

RemoteManagerService::~RemoteManagerService()
{
    // The transport objects call back into this service while they close: end them while
    // its members still exist.
    _serverConnections.clear();
    // QObject's own destructor would delete these children as well, but only after this class's
    // members are destroyed. Direct children are enough, since each deletes its own.
    qDeleteAll(findChildren<RemoteBase *>(Qt::FindDirectChildrenOnly));
}

void RemoteManagerService::setServerActivated(bool value)
{
    // The new value is stored before the signal, so a slot that reads the state sees it; setting
    // the same value again emits nothing. The setters below work alike.
    if (std::exchange(_serverActivated, value) != value)
        Q_EMIT serverActivatedChanged(value);
}

void RemoteManagerService::setServerHostId(const QString &value)
{
    if (std::exchange(_serverHostId, value) != value)
        Q_EMIT serverHostIdChanged(value);
}

// Nothing is stored: the answer is worked out from the registry on each call, and among several
// that qualify the one registered first wins. Null when none qualifies.
RemoteConnection *RemoteManagerService::controllingConnection() const
{
    // A connection that has not said who it is, or was told to go, holds nothing.
    for (RemoteConnection *connection : _serverConnections) {
        if (connection->identified && !connection->turnedAway)
            return connection;
    }
    return nullptr;
}

void RemoteManagerService::setClientConnected(bool value, bool endedByHost)
{
    // Counts only together with a disconnect, so connecting clears it. It is set before the
    // signal, so listeners can ask why the link ended.
    _clientEndedByHost = !value && endedByHost;
    if (std::exchange(_clientConnected, value) != value)
        Q_EMIT clientConnectedChanged(value);
}

void RemoteManagerService::setServerBusy(bool value)
{
    if (std::exchange(_serverBusy, value) != value)
        Q_EMIT serverBusyChanged(value);
}

void RemoteManagerService::setClientBusy(bool value)
{
    if (std::exchange(_clientBusy, value) != value)
        Q_EMIT clientBusyChanged(value);
}

void RemoteManagerService::setClientHostId(const QString &value)
{
    if (std::exchange(_clientHostId, value) != value)
        Q_EMIT clientHostIdChanged(value);
}

bool RemoteManagerService::_isServerActive() const
{
    // The object alone is not enough: a server that has stopped by itself may still be held here
    // until the next activation replaces it.
    return _server && _server->isRunning() && _serverActivated;
}

bool RemoteManagerService::_isClientConnected() const
{
    return _client && _client->hasSocket() && _clientConnected;
}

// Makes a server merely to ask for the identity. It stays in this coroutine's frame until the
// lookup ends and does not become _server.
QCoro::Task<RemoteServer::IdResult> RemoteManagerService::getId()
{
    const std::unique_ptr<RemoteServer> server = RemoteServer::create(*this);
    QCoro::Task<RemoteServer::IdResult> lookup = server->getId();
    co_return co_await lookup;
}

QCoro::Task<RemoteServer::IdResult> RemoteManagerService::lookUpHostIdentity()
{
    // An installed lookup function takes the place of the real network query.
    return _idLookup ? _idLookup() : HostAddressLookup::getId();
}

QCoro::Task<std::pair<QString, RemoteError>> RemoteManagerService::activateServer(QString address)
{
    using Result = std::pair<QString, RemoteError>;
    if (_isServerActive())
        co_return Result{QString(), QStringLiteral("Host is already activated")};
    if (_isClientConnected())
        co_return Result{QString(), QStringLiteral("Cannot simultaneously Activate Host and Connect Controller")};
    const QPointer<RemoteManagerService> self(this);
    // Ownership passes from the unique_ptr to the QObject parent; the QPointer then tells whether
    // the server was deleted during the activation.
    const QPointer<RemoteServer> server = RemoteServer::create(*this).release();
    server->setParent(this);
    QCoro::Task<Result> activation = server->activate(
        address, [this](RemoteConnection &connection) { _onServerAfterConnect(connection); },
        [](RemoteConnection &) {},
        [this](RemoteConnection &connection, const QString &text) { _onServerIncomingMessage(connection, text); });
    const Result result = co_await activation;
    // The callbacks and the rest of this coroutine use members, so nothing of the service may be
    // touched before this check.
    if (!self || !server)
        co_return result;
    // A failed attempt removes only its own server; _server and the host id keep their former
    // values.
    if (result.second) {
        server->deleteLater();
        co_return result;
    }
    // An earlier server that is no longer active is replaced only now that its successor runs.
    if (_server)
        _server->deleteLater();
    _server = server;
    setServerHostId(result.first);
    co_return result;
}

void RemoteManagerService::leaveControllers()
{
    // A copy: a connection that closes leaves the registry (and is deleted later, not at once).
    const QList<RemoteConnection *> connections = _serverConnections;
    for (RemoteConnection *connection : connections)
        connection->leave();
}

RemoteError RemoteManagerService::deactivateServer()
{
    if (!_isServerActive())
        return QStringLiteral("Host is already deactivated");
    const RemoteError error = _server->deactivate();
    // If the server refuses to stop, it is kept together with its host id, so that the call can be
    // repeated.
    if (!error) {
        _server->deleteLater();
        _server = nullptr;
        setServerHostId(QString());
    }
    return error;
}

std::optional<QString> RemoteManagerService::_tooLarge(const QString &text) const
{
    // The peer refuses messages above the same limit and would drop the link.
    const std::uint64_t limit = _config.maxIncomingSize;
    // A UTF-16 unit needs at most 3 bytes in UTF-8, so short texts pass without being encoded.
    // With the default limit of 67,108,864 bytes this covers up to 22,369,621 units; longer texts
    // are measured exactly.
    if (std::uint64_t(text.size()) * 3 <= limit)
        return std::nullopt;
    const qsizetype size = text.toUtf8().size();
    if (std::uint64_t(size) <= limit)
        return std::nullopt;
    _logError(QStringLiteral("not sent: a message of ") + QString::number(size) + QStringLiteral(" bytes"));
    return AppTranslations::tr(QStringLiteral("documentTooLargeToSendMessage"));
}

bool RemoteManagerService::_sendOnConnections(const QString &text)
{
    // Checked once before the first send, so a text that is too large reaches no connection at all
    // and the user sees one message. The result is true even when nobody is connected.
    if (const std::optional<QString> tooLarge = _tooLarge(text)) {
        MiscHelper::showSnackbar(*tooLarge, MiscHelperSnackbarTypes::error);
        return false;
    }
    // A copy, because a connection that closes during its send would change the registry under the
    // loop.
    const QList<RemoteConnection *> connections = _serverConnections;
    for (RemoteConnection *connection : connections)
        connection->send(text);
    return true;
}

bool RemoteManagerService::serverSendCommand(const QString &data)
{
    // `data` travels as a string inside the payload; the receiver reads it back with
    // stringValue("data").
    return _sendOnConnections(RemoteMessage(RemoteActions::prompterCommand,
                                     Json{{"command", toStd(RemoteActions::prompterCommand)}, {"data", toStd(data)}})
                           .toJson());
}

void RemoteManagerService::serverSendTickValues(bool isPaused, int speedIndex, bool isMoveDownward, double pos)
{
    // Sent as a bare line instead of a JSON message; the controller recognises it by its form
    // before it tries to parse JSON.
    _sendOnConnections(RemoteTickValues{isPaused, speedIndex, isMoveDownward, pos}.toLine());
}

void RemoteManagerService::serverSaveRemoteRemoteDocumentRequest(const Json &payload)
{
    _sendOnConnections(RemoteMessage(RemoteActions::serverSaveRemoteDocumentRequest, payload).toJson());
}

void RemoteManagerService::serverRemovePrompterCommandListener()
{
    serverPrompterCommandListener = nullptr;
}

QString RemoteManagerService::getServerConnectionsClientInfo() const
{
    // Logged on every connection event: a few entries, each value cut, whatever peers send.
    QStringList entries;
    // first() must not be asked for more entries than there are, hence the minimum.
    for (const RemoteConnection *connection : _serverConnections.first(std::min(_serverConnections.size(),
                                                                                maxSummaryEntries)))
        entries.append(QStringLiteral("[id: ") + connection->id + QStringLiteral(", clientId: ")
                       + RemoteBase::clip(connection->clientId, RemoteBase::maxLogValue)
                       + QStringLiteral(", instanceId: ")
                       + RemoteBase::clip(connection->instanceId, RemoteBase::maxLogValue) + u']');
    // With three connections above maxSummaryEntries the summary ends in "... 3 more".
    if (_serverConnections.size() > maxSummaryEntries)
        entries.append(QStringLiteral("... ") + QString::number(_serverConnections.size() - maxSummaryEntries)
                       + QStringLiteral(" more"));
    return entries.join(QStringLiteral(", "));
}

QString RemoteManagerService::getServerConnectionsDisplayId() const
{
    // The placeholder stands for an empty registry; a connection whose client info is still to
    // come contributes an empty id.
    if (_serverConnections.isEmpty())
        return AppTranslations::tr(QStringLiteral("placeholderNone"));
    QStringList ids;
    for (const RemoteConnection *connection : _serverConnections)
        ids.append(connection->clientId);
    return ids.join(QStringLiteral(", "));
}

// Refuses in a fixed order (already connected, hosting, no host id) before it touches any state.
// Then it drops the old client, connects a new one and adopts it as _client only on success.
QCoro::Task<RemoteError> RemoteManagerService::connectClient(QString hostId)
{
    if (_isClientConnected())
        co_return QStringLiteral("Client is already connected");
    if (_isServerActive())
        co_return QStringLiteral("Cannot simultaneously Connect Controller and Activate Host");
    if (hostId.isEmpty())
        co_return QStringLiteral("Enter Host ID first");
    const QPointer<RemoteManagerService> self(this);
    // A client left from a dropped connection no longer speaks for the link.
    _retireClient(std::exchange(_client, nullptr));
    const QPointer<RemoteClient> client = RemoteClient::create(*this).release();
    client->setParent(this);
    // Must be set before connect is called, as the attempt may report state at once and
    // speaksForLink would otherwise not know this client.
    _connectingClient = client;
    QCoro::Task<RemoteError> connection = client->connect(
        hostId, [](RemoteClient &) {}, [](RemoteClient &) {},
        [this](RemoteClient &source, const QString &text) { _onClientIncomingMessage(source, text); });
    const RemoteError error = co_await connection;
    if (!self || !client)
        co_return error;
    // Another attempt may have started during the wait; its entry must stay.
    if (_connectingClient == client)
        _connectingClient = nullptr;
    if (error) {
        _retireClient(client);
        co_return error;
    }
    // If another client was adopted meanwhile, the one that finished last replaces it, and the
    // loser is retired instead of being left connected.
    if (_client != client)
        _retireClient(_client);
    _client = client;
    co_return std::nullopt;
}

// Tells whether reports from `client` concern the current link. While a client is held or
// connecting, only those two count, so the late close of a replaced client cannot mark a newer
// connection as ended.
bool RemoteManagerService::speaksForLink(const RemoteClient *client) const
{
    if (_client || _connectingClient)
        return client == _client || client == _connectingClient;
    // Forgotten by disconnectClient, its close still ends the connection.
    return true;
}

RemoteError RemoteManagerService::disconnectClient()
{
    if (!_isClientConnected())
        return QStringLiteral("Client is already disconnected");
    const RemoteError error = _client->disconnect();
    // On failure the client stays in place and remains usable for another try.
    if (!error) {
        RemoteClient *client = _client;
        // Forgotten before it is retired: with no client held, speaksForLink still accepts the
        // close that this one reports later.
        _client = nullptr;
        _retireClient(client);
    }
    return error;
}

// Deletion is deferred because this can run inside a message handler that the same client started.
// Null is accepted, so callers may pass whatever they held.
void RemoteManagerService::_retireClient(RemoteClient *client)
{
    if (!client)
        return;
    // A client that still closes reports the close before it goes.
    if (client->hasSocket())
        connect(client, &RemoteClient::closed, client, &QObject::deleteLater);
    else
        client->deleteLater();
}

RemoteError RemoteManagerService::clientSendCommand(const QString &data)
{
    if (!_client)
        return QStringLiteral("Client is already disconnected");
    // Built the same way as in serverSendCommand, so both ends read commands alike.
    const QString text = RemoteMessage(RemoteActions::prompterCommand,
                                       Json{{"command", toStd(RemoteActions::prompterCommand)}, {"data", toStd(data)}})
                             .toJson();
    // The prompter roles do not report a refused send: the user is told here.
    if (const std::optional<QString> tooLarge = _tooLarge(text)) {
        MiscHelper::showSnackbar(*tooLarge, MiscHelperSnackbarTypes::error);
        // The error is returned as well as shown, so a caller that does check the result still
        // learns of it.
        return tooLarge;
    }
    return _client->send(text);
}

RemoteError RemoteManagerService::clientSendDocumentRequest()
{
    if (!_client)
        return QStringLiteral("Client is already disconnected");
    return _client->send(RemoteMessage(RemoteActions::documentRequest).toJson());
}

RemoteError RemoteManagerService::clientRemoteSendDocumentRequest(const Json &payload)
{
    if (!_client)
        return QStringLiteral("Client is already disconnected");
    const QString text = RemoteMessage(RemoteActions::remoteSendDocumentRequest, payload).toJson();
    // The editor shows the returned error.
    if (const std::optional<QString> tooLarge = _tooLarge(text))
        return tooLarge;
    // Remembered before sending, because a later save request from the host is honoured only for
    // paths in this set. A payload refused for its size does not get this far and adds nothing.
    if (const auto path = payload.find("path"); path != payload.end() && path->is_string())
        _sentPaths.insert(fromStd(path->get<std::string>()));
    return _client->send(text);
}

// Both listeners are replaced together, and clientRemovePrompterCommandListener clears both again.
void RemoteManagerService::clientAddPrompterCommandListener(ClientPrompterCommandListener commandListener,
                                                            ClientTickValuesListener tickValuesListener)
{
    clientPrompterCommandListener = std::move(commandListener);
    clientTickValuesListener = std::move(tickValuesListener);
}

void RemoteManagerService::clientRemovePrompterCommandListener()
{
    clientPrompterCommandListener = nullptr;
    clientTickValuesListener = nullptr;
}

void RemoteManagerService::clientRemoveDocumentListener()
{
    documentListener = nullptr;
}

void RemoteManagerService::clientRemoveRemoteSendDocumentListener()
{
    remoteSendDocumentListener = nullptr;
}

// The result tells whether the prompter was the current route and has been left; on another route
// nothing happens.
bool RemoteManagerService::closePrompterIfOpened()
{
    NavigationPort &navigation = NavigationPort::instance();
    if (navigation.currentRoute() != AppRoutes::prompter)
        return false;
    navigation.back();
    return true;
}

void RemoteManagerService::setEditorPort(std::unique_ptr<RemoteEditorPort> port)
{
    // Null brings back the default port instead of leaving none, as the message handlers call the
    // port without a check.
    _editorPort = port ? std::move(port) : std::make_unique<RemoteEditorPort>();
}

void RemoteManagerService::setPrompterPort(std::unique_ptr<RemotePrompterPort> port)
{
    // The same rule as for the editor port.
    _prompterPort = port ? std::move(port) : std::make_unique<RemotePrompterPort>();
}

void RemoteManagerService::registerConnection(RemoteConnection *connection)
{
    // An id that is already present keeps its entry, and the repeated registration notifies
    // nobody.
    for (const RemoteConnection *registered : std::as_const(_serverConnections)) {
        if (registered->id == connection->id)
            return;
    }
    _serverConnections.append(connection);
    notifyServerConnectionsChanged();
}

void RemoteManagerService::unregisterConnection(const QString &id)
{
    const auto removed = _serverConnections.removeIf([&id](const RemoteConnection *connection) {
        return connection->id == id;
    });
    // Unregistering an unknown id, or the same one twice, stays silent.
    if (removed > 0)
        notifyServerConnectionsChanged();
}

void RemoteManagerService::notifyServerConnectionsChanged()
{
    // Control is settled before anyone is told, so listeners find the connections in their final
    // state.
    _updateControlling();
    Q_EMIT serverConnectionsChanged();
    update({widgetIdServerConnectionsDirty});
}

void RemoteManagerService::_updateControlling()
{
    const RemoteConnection *controlling = controllingConnection();
    // Each connection is told, not just the chosen one, so that a former holder loses the right to
    // send large messages.
    for (RemoteConnection *connection : std::as_const(_serverConnections))
        connection->setControlling(connection == controlling);
}

QString RemoteManagerService::nextConnectionId()
{
    // Counting up means that the id of a closed connection is not handed out again.
    return QString::number(++_connectionCount);
}

QString RemoteManagerService::serverConnectionsCountAndInfo() const
{
    return QString::number(_serverConnections.size()) + u' ' + getServerConnectionsClientInfo();
}

// Opens the exchange from the host's side: the controller answers with its client info, and until
// then it has no control.
void RemoteManagerService::_onServerAfterConnect(RemoteConnection &connection)
{
    connection.send(RemoteMessage(RemoteActions::clientInfoRequest).toJson());
}

void RemoteManagerService::_onServerIncomingMessage(RemoteConnection &connection, const QString &text)
{
    // The handler can outlive this callback, so it takes the text by value and the connection as a
    // guarded pointer.
    AsyncHelper::detach(_handleServerMessage(QPointer<RemoteConnection>(&connection), text));
}

void RemoteManagerService::_onClientIncomingMessage(RemoteClient &client, const QString &text)
{
    AsyncHelper::detach(_handleClientMessage(QPointer<RemoteClient>(&client), text));
}

// Sorts messages by the sender's standing. Client info is taken from any connection that was not
// turned away; the other actions need the controlling one. Slow answers are detached, so this
// handler itself does not wait.
QCoro::Task<> RemoteManagerService::_handleServerMessage(QPointer<RemoteConnection> connection, QString text)
{
    std::optional<RemoteMessage> message;
    try {
        message = RemoteMessage::fromJson(text);
        const QString &action = message->action();
        if (action == RemoteActions::clientInfoResponse) {
            if (connection->turnedAway)
                co_return;
            connection->updateClientInfo(message->payload());
            _logDebug(QStringLiteral("SERVER: _onIncomingMessage actionClientInfoResponse: remoteMessage.payload: ")
                      + RemoteBase::clip(dumpJsonQ(message->payload()), 4 * RemoteBase::maxLogValue)
                      + QStringLiteral(", serverConnections.length: ")
                      + serverConnectionsCountAndInfo());
            // Any connection but the controlling one is a second controller, even one that claims the
            // controlling connection's instanceId.
            const bool otherDevice = controllingConnection() != connection;
            // instanceId is created anew for each service object, so an equal id means that this
            // program has connected to itself.
            const bool itself = message->stringValue("instanceId") == instanceId;
            if (otherDevice || itself) {
                connection->turnedAway = true;
                // Recomputed at once and not after the delay: a connection to the host itself may
                // just have gained control through its client info and has to lose it again.
                _updateControlling();
                AsyncHelper::detach(_turnAway(connection, otherDevice, itself));
            }
            co_return;
        }
        // Only the controlling connection is heard; a turned-away controller is not.
        if (connection != controllingConnection())
            co_return;
        if (action == RemoteActions::documentRequest) {
            AsyncHelper::detach(_sendDocumentResponse(connection));
        } else if (action == RemoteActions::remoteSendDocumentRequest) {
            AsyncHelper::detach(_openSentDocument(connection, message->payload()));
        } else if (action == RemoteActions::prompterCommand) {
            // Handled directly, so an exception from a malformed command ends in the catch below.
            _handleServerPrompterCommand(message->stringValue("data"));
        }
    } catch (const std::exception &error) {
        // The coroutine is detached, so no caller could receive the exception; it is logged here.
        // The controlling connection is kept in spite of it.
        _logError(QStringLiteral("SERVER: _onIncomingMessage: ") + errorText(error));
        // A connection that does not control the host has no reason to send what cannot be read;
        // a flood of it would hold the host's loop.
        if (connection && connection != controllingConnection())
            connection->drop(QStringLiteral("unreadable message"));
    }
}

// Expects at least one reason. Each reason has its own wait: with both and the default 3 s, the
// messages go out after about 3 s and 6 s, and the drop follows the second one directly.
QCoro::Task<> RemoteManagerService::_turnAway(QPointer<RemoteConnection> connection, bool otherDevice, bool itself)
{
    const QPointer<RemoteManagerService> self(this);
    QStringList reasons;
    if (otherDevice)
        reasons.append(QStringLiteral("Host is already controlled by other Device"));
    if (itself)
        reasons.append(QStringLiteral("Cannot connect to the Host itself"));
    for (const QString &reason : reasons) {
        co_await QCoro::sleepFor(_config.turnAwayDelay);
        // The connection may have closed by itself during the wait, and then there is nobody left
        // to tell.
        if (!self || !connection)
            co_return;
        connection->send(RemoteMessage(RemoteActions::clientShouldDisconnect, Json{{"reason", toStd(reason)}}).toJson());
    }
    // A peer that ignores the request would otherwise stay connected.
    connection->drop(QStringLiteral("turned away"));
}

QCoro::Task<> RemoteManagerService::_sendDocumentResponse(QPointer<RemoteConnection> connection)
{
    const QPointer<RemoteManagerService> self(this);
    // Read before the delay, so the answer shows the document as it was when the request was
    // handled.
    const RemoteEditorPort::OpenDocument document = _editorPort->documentForRemote();
    co_await QCoro::sleepFor(_config.answerDelay);
    if (!self || !connection)
        co_return;
    Json payload = Json::object();
    // No open document is sent as an explicit null, so the key is present in either case.
    payload["jsonDocument"] = document.jsonDocument ? Json(toStd(*document.jsonDocument)) : Json(nullptr);
    payload["editorCursorOffset"] = document.editorCursorOffset;
    QString text = RemoteMessage(RemoteActions::documentResponse, payload).toJson();
    if (const std::optional<QString> tooLarge = _tooLarge(text)) {
        // The controller waits for an answer: it is told that no document can be had from here.
        MiscHelper::showSnackbar(*tooLarge, MiscHelperSnackbarTypes::error);
        // Null and -1 are the same answer as for no open document.
        payload["jsonDocument"] = nullptr;
        payload["editorCursorOffset"] = -1;
        text = RemoteMessage(RemoteActions::documentResponse, std::move(payload)).toJson();
    }
    connection->send(text);
}

// Passes a document from the controller to the editor port and reports the outcome. Success and
// failure share one path: `answer` is empty when the document was opened, otherwise it holds the
// error text.
QCoro::Task<> RemoteManagerService::_openSentDocument(QPointer<RemoteConnection> connection, Json payload)
{
    const QPointer<RemoteManagerService> self(this);
    std::optional<QString> answer;
    try {
        // Inside the try, so a rejected payload and an error thrown by the port both become the
        // controller's answer.
        QCoro::Task<std::optional<QString>> opening = _editorPort->openDocumentFromRemote(RemoteFilePayload::sanitized(payload));
        answer = co_await opening;
    } catch (const std::exception &error) {
        answer = errorText(error);
    }
    // Only the service is checked here: the failure is worth logging even if the controller has
    // gone meanwhile.
    if (!self)
        co_return;
    if (answer)
        _logError(QStringLiteral("SERVER: _onIncomingMessage actionRemoteSendDocumentRequest: ") + *answer);
    co_await QCoro::sleepFor(_config.answerDelay);
    if (!self || !connection)
        co_return;
    // A null errorMessage tells the controller that the document was opened.
    connection->send(RemoteMessage(RemoteActions::remoteSendDocumentResponse,
                                   Json{{"errorMessage", answer ? Json(toStd(*answer)) : Json(nullptr)}})
                         .toJson());
}

void RemoteManagerService::_handleServerPrompterCommand(const QString &data)
{
    const Json command = parseJson(data);
    // A value that is not an object gives end(), so it skips the setup branch and goes to the
    // listener.
    const auto type = command.is_object() ? command.find("type") : command.end();
    if (type != command.end() && type->is_string()
        && fromStd(type->get<std::string>()).compare(QLatin1String("clientRequestSetup"), Qt::CaseInsensitive) == 0) {
        // Setup goes to the prompter port and needs no listener; other commands are dropped when
        // none is registered.
        _prompterPort->setupPrompter(ClientRequestSetupCommand::fromJson(command));
        return;
    }
    // A copy: handling a command may close the prompter, which removes its listener.
    if (const ServerPrompterCommandListener listener = serverPrompterCommandListener)
        listener(data);
}

// Handles what the host sends to this controller. Tick values are picked out first because they
// are not JSON; the rest is parsed and sorted by action. Branches that wait can outlive the
// service, which is why the catch checks `self` before it logs.
QCoro::Task<> RemoteManagerService::_handleClientMessage(QPointer<RemoteClient> client, QString text)
{
    const QPointer<RemoteManagerService> self(this);
    try {
        if (RemoteText::classify(text) == RemoteText::Kind::tickValues) {
            // Without a listener the line is not even parsed.
            if (clientTickValuesListener) {
                const RemoteTickValues values = RemoteTickValues::fromLine(text);
                clientTickValuesListener(values.isPaused, values.speedIndex, values.isMoveDownward, values.pos);
            }
            co_return;
        }
        const RemoteMessage message = RemoteMessage::fromJson(text);
        const QString &action = message.action();
        if (action == RemoteActions::clientInfoRequest) {
            QCoro::Task<RemoteServer::IdResult> lookup = getId();
            const RemoteServer::IdResult identity = co_await lookup;
            if (!self)
                co_return;
            if (identity.second) {
                // No answer is sent when the own address is unknown; a host then closes the
                // connection once its identifyTimeout has passed.
                _logError(QStringLiteral("CLIENT: _onClientIncomingMessage: ") + *identity.second);
                co_return;
            }
            // The lookup can take long, for instance while the user chooses an address, and the
            // client may have been retired by then.
            if (!client)
                co_return;
            Json payload = Json::object();
            payload["clientId"] = toStd(identity.first->address);
            payload["instanceId"] = toStd(instanceId);
            payload["profileMode"] = toStd(profileModeName(_profileMode));
            client->send(RemoteMessage(RemoteActions::clientInfoResponse, std::move(payload)).toJson());
        } else if (action == RemoteActions::clientShouldDisconnect) {
            const QString reason = message.stringValue("reason");
            // The host's reason is shown once the link was given up; if disconnecting fails, its
            // error is shown instead.
            if (const RemoteError error = disconnectClient())
                MiscHelper::showSnackbar(QStringLiteral("ERROR: ") + *error, MiscHelperSnackbarTypes::error);
            else
                MiscHelper::showSnackbar(reason, MiscHelperSnackbarTypes::error);
        } else if (action == RemoteActions::documentResponse) {
            // Copies: a listener may remove itself while it runs.
            if (const DocumentListener listener = documentListener) {
                const std::optional<QString> jsonDocument = message.optionalString("jsonDocument");
                listener(jsonDocument, message.intValue("editorCursorOffset"));
            }
        } else if (action == RemoteActions::remoteSendDocumentResponse) {
            if (const RemoteSendDocumentListener listener = remoteSendDocumentListener)
                listener(message.optionalString("errorMessage"));
        } else if (action == RemoteActions::serverSaveRemoteDocumentRequest) {
            // Only a path this controller sent may be written: never one the host names.
            if (_sentPaths.contains(message.stringValue("path"))) {
                // Awaited and not detached, so an exception from writing reaches the catch below
                // and is logged.
                QCoro::Task<> saving = _saveRemoteDocument(message.payload());
                co_await saving;
            } else {
                _logError(QStringLiteral("CLIENT: _onClientIncomingMessage: save request for a path not sent: ")
                          + message.stringValue("path"));
            }
        } else if (action == RemoteActions::prompterCommand) {
            if (clientPrompterCommandListener) {
                // A lambda coroutine keeps its captures in the function object, so this copy has
                // to live until the handling ends, even if the listener is removed meanwhile.
                const ClientPrompterCommandListener listener = clientPrompterCommandListener;
                QCoro::Task<> handling = listener(message.stringValue("data"));
                co_await handling;
            }
        }
    } catch (const std::exception &error) {
        if (self)
            _logError(QStringLiteral("CLIENT: _onClientIncomingMessage: ") + errorText(error));
    }
}

QCoro::Task<> RemoteManagerService::_saveRemoteDocument(Json payload)
{
    // The success message is tied to the writer's callback; the string that the writer returns is
    // not used.
    QCoro::Task<QString> writing = FileHelper::writeFileFromPayload(std::move(payload), false, [] {
        MiscHelper::showSnackbar(AppTranslations::tr(QStringLiteral("documentSaveRemoteDocumentSuccessMessage")),
                                 MiscHelperSnackbarTypes::info);
    });
    co_await writing;
}

// Uses the same prefix and length limit as RemoteBase, so lines from the service and from the
// transports look alike in the log.
void RemoteManagerService::_logDebug(const QString &text) const
{
    _logger.d(QStringLiteral("DEBUG -> ") + RemoteBase::clip(text, RemoteBase::maxLogLine));
}

void RemoteManagerService::_logError(const QString &text) const
{
    _logger.e(QStringLiteral("ERROR -> ") + RemoteBase::clip(text, RemoteBase::maxLogLine));
}

} // namespace kestrova
