#include "kestrovatest.h"
#include "remotefixture.h"

#include "remote/remoteconnection.h"
#include "remote/remotemessage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

using namespace kestrova;

namespace {

constexpr int linkTimeout = 15000;

const QString keyData = QStringLiteral(
    "{\"type\":\"keyboardInput\",\"logicalKeyId\":32,\"control\":false,\"shift\":false,\"alt\":false}");

Json filePayload(const QString &path, const QString &name, const QByteArray &bytes)
{
    return Json{{"path", toStd(path)}, {"name", toStd(name)}, {"bytes", bytes.toBase64().toStdString()}};
}

QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class TestRemoteLink : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<RemoteFixture> _fixture;
    std::unique_ptr<RemoteManagerService> _host;
    std::unique_ptr<RemoteManagerService> _controller;
    FakeEditorPort *_editor = nullptr;
    FakePrompterPort *_prompter = nullptr;
    QString _hostId;

    // Host active, controller connected and known to the host by its client info.
    void pair()
    {
        _hostId = RemoteFixture::activate(*_host);
        QVERIFY(!_hostId.isEmpty());
        QCOMPARE(RemoteFixture::connect(*_controller, _hostId), std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(_host->serverConnections().size(), 1, linkTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(_host->serverConnections().first()->instanceId, _controller->instanceId, linkTimeout);
    }

private Q_SLOTS:
    void init()
    {
        _fixture = std::make_unique<RemoteFixture>();
        _host = _fixture->makeService(ProfileModes::main);
        _controller = _fixture->makeService(ProfileModes::remote);
        auto editor = std::make_unique<FakeEditorPort>();
        _editor = editor.get();
        _host->setEditorPort(std::move(editor));
        auto prompter = std::make_unique<FakePrompterPort>();
        _prompter = prompter.get();
        _host->setPrompterPort(std::move(prompter));
    }

    void cleanup()
    {
        _controller.reset();
        _host.reset();
        _fixture.reset();
        // Let the sockets' deferred deletions run before the next test binds again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void pairingExchangesClientInfo()
    {
        QSignalSpy activated(_host.get(), &RemoteManagerService::serverActivatedChanged);
        pair();
        QCOMPARE(_hostId, QStringLiteral("127.0.0.1:") + QString::number(_host->config().firstPort));
        QCOMPARE(_host->serverHostId(), _hostId);
        QCOMPARE(activated.size(), 1);
        QVERIFY(_controller->clientConnected());
        const RemoteConnection *connection = _host->controllingConnection();
        QCOMPARE(connection->clientId, QStringLiteral("127.0.0.1"));
        QCOMPARE(connection->profileMode, QStringLiteral("remote"));
        QCOMPARE(_host->getServerConnectionsDisplayId(), QStringLiteral("127.0.0.1"));
        QCOMPARE(_host->getServerConnectionsClientInfo(), QStringLiteral("[id: ") + connection->id
                                                              + QStringLiteral(", clientId: 127.0.0.1, instanceId: ")
                                                              + _controller->instanceId + u']');
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
                    .match(_controller->instanceId)
                    .hasMatch());
        QVERIFY(_host->instanceId != _controller->instanceId);
        const QString log = _fixture->log.text();
        QVERIFY(log.contains(QStringLiteral("DEBUG -> SERVER: onOpen START: id: ")));
        QVERIFY(log.contains(QStringLiteral("DEBUG -> CLIENT: onOpen")));
        QVERIFY(log.contains(QStringLiteral("DEBUG -> SERVER: _onIncomingMessage actionClientInfoResponse: ")));
    }

    void documentRequestIsAnsweredAfterItsDelay_data()
    {
        QTest::addColumn<std::optional<QString>>("document");
        QTest::addColumn<int>("offset");
        QTest::newRow("no document") << std::optional<QString>() << -1;
        QTest::newRow("open document") << std::optional<QString>(QStringLiteral("{\"title\":\"Grüße\"}")) << 7;
    }
    void documentRequestIsAnsweredAfterItsDelay()
    {
        QFETCH(std::optional<QString>, document);
        QFETCH(int, offset);
        _editor->document = {document, offset};
        pair();
        bool answered = false;
        std::optional<QString> receivedDocument = QStringLiteral("unset");
        int receivedOffset = 0;
        _controller->documentListener = [&](std::optional<QString> json, int cursor) {
            answered = true;
            receivedDocument = json;
            receivedOffset = cursor;
        };
        QElapsedTimer elapsed;
        elapsed.start();
        QCOMPARE(_controller->clientSendDocumentRequest(), std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(answered, linkTimeout);
        // Coarse timers may fire up to 5% early.
        QVERIFY2(elapsed.elapsed() >= 850, qPrintable(QString::number(elapsed.elapsed())));
        QCOMPARE(receivedDocument, document);
        QCOMPARE(receivedOffset, offset);
    }

    void sentDocumentReachesTheEditorUnderItsBareName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<QString>>("editorAnswer");
        QTest::addColumn<bool>("handedOver");
        QTest::newRow("opened") << QStringLiteral("../../Talk.kvud") << std::optional<QString>() << true;
        QTest::newRow("refused by the editor") << QStringLiteral("Talk.kvud") << std::optional<QString>(QStringLiteral("No"))
                                               << true;
        QTest::newRow("name without a file") << QStringLiteral("notes/..") << std::optional<QString>() << false;
    }
    void sentDocumentReachesTheEditorUnderItsBareName()
    {
        QFETCH(QString, name);
        QFETCH(std::optional<QString>, editorAnswer);
        QFETCH(bool, handedOver);
        _editor->answer = editorAnswer;
        pair();
        bool answered = false;
        std::optional<QString> error;
        _controller->remoteSendDocumentListener = [&](std::optional<QString> message) {
            answered = true;
            error = message;
        };
        QCOMPARE(_controller->clientRemoteSendDocumentRequest(
                     filePayload(QStringLiteral("/home/u/Talk.kvud"), name, QByteArray("{}"))),
                 std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(answered, linkTimeout);
        QCOMPARE(_editor->received.size(), handedOver ? 1 : 0);
        if (handedOver) {
            QCOMPARE(_editor->received.first()["name"], Json("Talk.kvud"));
            QCOMPARE(_editor->received.first()["path"], Json("/home/u/Talk.kvud"));
            QCOMPARE(error, editorAnswer);
        } else {
            QVERIFY(error && error->contains(QStringLiteral("Unsupported file name")));
        }
    }

    void prompterCommandsAndScrollValuesTravel()
    {
        pair();
        QStringList hostCommands;
        _host->serverPrompterCommandListener = [&](const QString &data) { hostCommands.append(data); };
        QStringList controllerCommands;
        QList<std::tuple<bool, int, bool, double>> ticks;
        _controller->clientAddPrompterCommandListener(
            [&](QString data) -> QCoro::Task<> {
                controllerCommands.append(data);
                co_return;
            },
            [&](bool paused, int speed, bool downward, double pos) { ticks.append({paused, speed, downward, pos}); });

        QCOMPARE(_controller->clientSendCommand(keyData), std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(hostCommands, QStringList(keyData), linkTimeout);

        const QString setup = dumpJsonQ(
            ClientRequestSetupCommand(QStringLiteral("{\"scripts\":[]}"), 3, QStringLiteral("window")).toJson());
        QCOMPARE(_controller->clientSendCommand(setup), std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(_prompter->setups, QStringList(QStringLiteral("{\"scripts\":[]}")), linkTimeout);
        QCOMPARE(hostCommands.size(), 1);

        const QString closed = QStringLiteral("{\"type\":\"serverEvent\",\"event\":\"prompterManuallyClosed\"}");
        _host->serverSendCommand(closed);
        _host->serverSendTickValues(false, 5, true, 120.25);
        QTRY_COMPARE_WITH_TIMEOUT(controllerCommands, QStringList(closed), linkTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(ticks.size(), 1, linkTimeout);
        QCOMPARE(ticks.first(), std::make_tuple(false, 5, true, 120.25));

        // Without a listener the line is dropped; with the listeners removed nothing arrives.
        _controller->clientRemovePrompterCommandListener();
        _host->serverSendTickValues(true, 5, true, 0.0);
        _host->serverSendCommand(closed);
        QTest::qWait(300);
        QCOMPARE(ticks.size(), 1);
        QCOMPARE(controllerCommands.size(), 1);
    }

    void saveBackWritesOnlyPathsThisControllerSent()
    {
        QTemporaryDir dir;
        const QString sent = dir.filePath(QStringLiteral("Talk.kvud"));
        const QString other = dir.filePath(QStringLiteral("Other.kvud"));
        writeFile(sent, "old");
        writeFile(other, "old");
        pair();
        bool answered = false;
        _controller->remoteSendDocumentListener = [&](std::optional<QString>) { answered = true; };
        _controller->clientRemoteSendDocumentRequest(filePayload(sent, QStringLiteral("Talk.kvud"), "old"));
        QTRY_VERIFY_WITH_TIMEOUT(answered, linkTimeout);

        QStringList controllerCommands;
        _controller->clientAddPrompterCommandListener(
            [&](QString data) -> QCoro::Task<> {
                controllerCommands.append(data);
                co_return;
            },
            {});
        _host->serverSaveRemoteRemoteDocumentRequest(filePayload(other, QStringLiteral("Other.kvud"), "stolen"));
        _host->serverSaveRemoteRemoteDocumentRequest(filePayload(sent, QStringLiteral("Talk.kvud"), "new"));
        QTRY_COMPARE_WITH_TIMEOUT(fileContent(sent), QByteArray("new"), linkTimeout);
        QVERIFY(_fixture->snackbarShown(QStringLiteral("Saved Document from Host has been receved")));
        // Messages arrive in order: once a later one is handled, the earlier request was ignored.
        _host->serverSendCommand(keyData);
        QTRY_COMPARE_WITH_TIMEOUT(controllerCommands.size(), 1, linkTimeout);
        QCOMPARE(fileContent(other), QByteArray("old"));
    }

    void garbageFailsOnlyItsOwnHandling()
    {
        pair();
        QStringList hostCommands;
        _host->serverPrompterCommandListener = [&](const QString &data) { hostCommands.append(data); };
        QStringList controllerCommands;
        _controller->clientAddPrompterCommandListener(
            [&](QString data) -> QCoro::Task<> {
                controllerCommands.append(data);
                co_return;
            },
            {});
        RemoteClient *client = _controller->client();
        QVERIFY(client);
        for (const QString &garbage : {QStringLiteral("garbage{"), QStringLiteral("[1,2]"),
                                       QStringLiteral("{\"action\":\"Action_PrompterCommand\",\"payload\":{\"data\":5}}"),
                                       QStringLiteral("{\"action\":\"Action_PrompterCommand\",\"payload\":{\"data\":\"no\"}}"),
                                       QStringLiteral("{\"action\":\"Action_ClientInfoResponse\",\"payload\":{}}")})
            client->send(garbage);
        _host->controllingConnection()->send(QStringLiteral("nonsense"));
        _host->controllingConnection()->send(QStringLiteral("[SYNC-TICK-VALUES]|{broken"));
        _host->controllingConnection()->send(
            QStringLiteral("{\"action\":\"Action_ClientShouldDisconnect\",\"payload\":{\"reason\":5}}"));

        QCOMPARE(_controller->clientSendCommand(keyData), std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(hostCommands, QStringList(keyData), linkTimeout);
        _host->serverSendCommand(keyData);
        QTRY_COMPARE_WITH_TIMEOUT(controllerCommands, QStringList(keyData), linkTimeout);
        QVERIFY(_controller->clientConnected());
        QCOMPARE(_host->serverConnections().size(), 1);
        QCOMPARE(_host->controllingConnection()->instanceId, _controller->instanceId);
        const QString log = _fixture->log.text();
        QVERIFY(log.contains(QStringLiteral("ERROR -> SERVER: _onIncomingMessage: ")));
        QVERIFY(log.contains(QStringLiteral("ERROR -> CLIENT: _onClientIncomingMessage: ")));
    }

    void secondControllerIsTurnedAwayAfterThreeSeconds()
    {
        pair();
        auto second = _fixture->makeService(ProfileModes::main);
        bool secondAnswered = false;
        second->documentListener = [&](std::optional<QString>, int) { secondAnswered = true; };
        QElapsedTimer elapsed;
        elapsed.start();
        QCOMPARE(RemoteFixture::connect(*second, _hostId), std::nullopt);
        QVERIFY(second->clientConnected());
        QTRY_COMPARE_WITH_TIMEOUT(_host->serverConnections().size(), 2, linkTimeout);
        // Heard by nobody: only the controlling connection is served.
        second->clientSendDocumentRequest();
        QTRY_VERIFY_WITH_TIMEOUT(!second->clientConnected(), linkTimeout);
        QVERIFY2(elapsed.elapsed() >= 2700, qPrintable(QString::number(elapsed.elapsed())));
        QVERIFY(_fixture->snackbarShown(QStringLiteral("Host is already controlled by other Device")));
        QTRY_COMPARE_WITH_TIMEOUT(_host->serverConnections().size(), 1, linkTimeout);
        QCOMPARE(_host->controllingConnection()->instanceId, _controller->instanceId);
        QVERIFY(_controller->clientConnected());
        QTest::qWait(1500);
        QVERIFY(!secondAnswered);
    }

    void peerWithTheHostsOwnIdentityIsTurnedAway()
    {
        _hostId = RemoteFixture::activate(*_host);
        QWebSocket peer;
        QStringList received;
        connect(&peer, &QWebSocket::textMessageReceived, this, [&](const QString &text) {
            received.append(text);
            if (text.contains(QStringLiteral("Action_ClientInfoRequest")))
                peer.sendTextMessage(RemoteMessage(QStringLiteral("Action_ClientInfoResponse"),
                                                   Json{{"clientId", "127.0.0.1"}, {"instanceId", toStd(_host->instanceId)}})
                                         .toJson());
        });
        QElapsedTimer elapsed;
        elapsed.start();
        peer.open(QUrl(QStringLiteral("ws://") + _hostId + u'/'));
        QTRY_VERIFY_WITH_TIMEOUT(
            !_host->serverConnections().isEmpty() && _host->serverConnections().first()->identified, linkTimeout);
        // Absent "profileMode" reads as "main".
        QCOMPARE(_host->serverConnections().first()->profileMode, QStringLiteral("main"));
        // Turned away, it controls nothing.
        QCOMPARE(_host->controllingConnection(), nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 2, linkTimeout);
        QVERIFY2(elapsed.elapsed() >= 2700, qPrintable(QString::number(elapsed.elapsed())));
        QCOMPARE(received.last(), QStringLiteral("{\"action\":\"Action_ClientShouldDisconnect\",\"payload\":{\"reason\":"
                                                 "\"Cannot connect to the Host itself\"}}"));
        QTRY_COMPARE_WITH_TIMEOUT(peer.state(), QAbstractSocket::UnconnectedState, linkTimeout);
    }

    void deactivationDisposesEveryController()
    {
        pair();
        auto second = _fixture->makeService(ProfileModes::main);
        QCOMPARE(RemoteFixture::connect(*second, _hostId), std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(_host->serverConnections().size(), 2, linkTimeout);
        QSignalSpy groups(_host.get(), &BaseController::updated);
        QCOMPARE(_host->deactivateServer(), std::nullopt);
        QVERIFY(!_host->serverActivated());
        QCOMPARE(_host->serverHostId(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!_controller->clientConnected() && !second->clientConnected(), linkTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(_host->serverConnections().size(), 0, linkTimeout);
        QCOMPARE(_host->getServerConnectionsDisplayId(), QStringLiteral("(None)"));
        QVERIFY(groups.contains(QVariantList{QStringList(RemoteManagerService::widgetIdServerConnectionsDirty)}));
        QVERIFY(!_controller->client()->hasSocket());
        QCOMPARE(_host->deactivateServer(), QStringLiteral("Host is already deactivated"));
    }

    void closedHostIsReportedToTheController()
    {
        pair();
        QSignalSpy disconnected(_controller.get(), &RemoteManagerService::clientConnectedChanged);
        _host.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!_controller->clientConnected(), linkTimeout);
        QCOMPARE(disconnected.size(), 1);
        QCOMPARE(_controller->disconnectClient(), QStringLiteral("Client is already disconnected"));
        QVERIFY(_controller->clientSendDocumentRequest().has_value());
    }

    void takenPortGivesTheNextOne()
    {
        const RemoteLinkConfig config = _host->config();
        QTcpServer blocker;
        QVERIFY(blocker.listen(QHostAddress::LocalHost, quint16(config.firstPort)));
        QElapsedTimer elapsed;
        elapsed.start();
        const QString hostId = RemoteFixture::activate(*_host);
        QCOMPARE(hostId, QStringLiteral("127.0.0.1:") + QString::number(config.firstPort + 1));
        QVERIFY2(elapsed.elapsed() >= 2200, qPrintable(QString::number(elapsed.elapsed())));
        QCOMPARE(RemoteFixture::connect(*_controller, hostId), std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(_host->serverConnections().size(), 1, linkTimeout);
    }

    void plainHttpRequestsGetPlainAnswers_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("status");
        QTest::newRow("other path") << QByteArray("GET /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
                                    << QByteArray("HTTP/1.1 404");
        QTest::newRow("root without upgrade") << QByteArray("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
                                              << QByteArray("HTTP/1.1 426");
        QTest::newRow("root, bad handshake")
            << QByteArray("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n")
            << QByteArray(); // the WebSocket layer drops a bad handshake without an answer
        QTest::newRow("not HTTP") << QByteArray("HELLO\r\n\r\n") << QByteArray("HTTP/1.1 400");
    }
    void plainHttpRequestsGetPlainAnswers()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, status);
        _hostId = RemoteFixture::activate(*_host);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(_hostId.section(u':', 1).toInt()));
        QVERIFY(socket.waitForConnected(linkTimeout));
        socket.write(request);
        QByteArray answer;
        QTRY_VERIFY_WITH_TIMEOUT((answer += socket.readAll(), socket.state() == QAbstractSocket::UnconnectedState),
                                 linkTimeout);
        answer += socket.readAll();
        QVERIFY2(answer.startsWith(status), answer.constData());
        QCOMPARE(_host->serverConnections().size(), 0);
        // The host still serves controllers.
        QCOMPARE(RemoteFixture::connect(*_controller, _hostId), std::nullopt);
    }

    void hostNotYetActiveAnswersNotActive()
    {
        const QString firstHostId = QStringLiteral("127.0.0.1:") + QString::number(_host->config().firstPort);
        QCoro::Task<std::pair<QString, RemoteError>> activation = _host->activateServer(QStringLiteral("127.0.0.1"));
        QElapsedTimer elapsed;
        elapsed.start();
        QCOMPARE(RemoteFixture::connect(*_controller, firstHostId), QStringLiteral("Server is not active"));
        QVERIFY(elapsed.elapsed() < 5000);
        QVERIFY(!_controller->clientConnected());
        QCOMPARE(_controller->client(), nullptr);
        QCOMPARE(_host->serverConnections().size(), 0);
        QCOMPARE(QCoro::waitFor(activation).first, firstHostId);
        QVERIFY(_fixture->log.text().contains(QStringLiteral("error: Server is not activated")));
    }

    void unreachableHostLeavesNoClient()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        const RemoteError error = RemoteFixture::connect(*_controller, QStringLiteral("127.0.0.1:") + QString::number(port));
        QVERIFY2(error.has_value() && !error->isEmpty(), qPrintable(error.value_or(QStringLiteral("<none>"))));
        QCOMPARE(_controller->client(), nullptr);
        QVERIFY(!_controller->clientConnected());
    }

    // A host that accepts and closes at once: each attempt fails, and "Connected" never sticks.
    void connectionClosedWithinTheSettleWaitIsNoConnection()
    {
        QWebSocketServer closer(QStringLiteral("closer"), QWebSocketServer::NonSecureMode);
        QVERIFY(closer.listen(QHostAddress::LocalHost, 0));
        connect(&closer, &QWebSocketServer::newConnection, this, [&closer] {
            QWebSocket *socket = closer.nextPendingConnection();
            QTimer::singleShot(100, socket, [socket] { socket->close(); });
        });
        const QString hostId = QStringLiteral("127.0.0.1:") + QString::number(closer.serverPort());
        for (int attempt = 0; attempt < 2; ++attempt) {
            QVERIFY(RemoteFixture::connect(*_controller, hostId).has_value());
            QVERIFY(!_controller->clientConnected());
        }
        QCOMPARE(_controller->disconnectClient(), QStringLiteral("Client is already disconnected"));
    }

    void rolesExcludeEachOther()
    {
        QCOMPARE(RemoteFixture::connect(*_controller, QString()), QStringLiteral("Enter Host ID first"));
        QCOMPARE(_controller->disconnectClient(), QStringLiteral("Client is already disconnected"));
        QCOMPARE(_host->deactivateServer(), QStringLiteral("Host is already deactivated"));
        pair();
        QCOMPARE(QCoro::waitFor(_host->activateServer(QStringLiteral("127.0.0.1"))).second,
                 QStringLiteral("Host is already activated"));
        QCOMPARE(RemoteFixture::connect(*_host, QString()),
                 QStringLiteral("Cannot simultaneously Connect Controller and Activate Host"));
        QCOMPARE(RemoteFixture::connect(*_controller, _hostId), QStringLiteral("Client is already connected"));
        QCOMPARE(QCoro::waitFor(_controller->activateServer(QStringLiteral("127.0.0.1"))).second,
                 QStringLiteral("Cannot simultaneously Activate Host and Connect Controller"));
        QVERIFY(_controller->clientConnected());
        QCOMPARE(_controller->disconnectClient(), std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(!_controller->clientConnected(), linkTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(_host->serverConnections().size(), 0, linkTimeout);
    }

    // Above the peer's limit nothing is sent, this device's user is told, and the link stays.
    void tooLargeMessageIsNotSentAndTheLinkStays()
    {
        for (RemoteManagerService *service : {_host.get(), _controller.get()}) {
            RemoteLinkConfig config = service->config();
            config.maxIncomingSize = 4096;
            config.answerDelay = std::chrono::milliseconds(50);
            service->setConfig(config);
        }
        pair();
        const QString tooLarge = QStringLiteral("The document is too large to send.");
        const QByteArray big(8192, 'x');
        QCOMPARE(_controller->clientRemoteSendDocumentRequest(filePayload(QStringLiteral("/u/Big.kvud"),
                                                                           QStringLiteral("Big.kvud"), big)),
                 tooLarge);
        QCOMPARE(_controller->clientSendCommand(QString::fromLatin1(big)), tooLarge);
        QVERIFY(_fixture->snackbarShown(tooLarge));

        _fixture->dialogs.snackbars.clear();
        _editor->document = {QString::fromLatin1(big), 3};
        std::optional<std::optional<QString>> answer;
        _controller->documentListener = [&](std::optional<QString> json, int) { answer = json; };
        QCOMPARE(_controller->clientSendDocumentRequest(), std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), linkTimeout);
        QCOMPARE(*answer, std::nullopt);
        QVERIFY(_fixture->snackbarShown(tooLarge));

        QVERIFY(_controller->clientConnected());
        QCOMPARE(_host->serverConnections().size(), 1);
        QVERIFY(_editor->received.isEmpty());
        QCOMPARE(_controller->clientSendCommand(keyData), std::nullopt);
    }

    void oversizedMessageIsRefused()
    {
        RemoteLinkConfig config = _host->config();
        config.maxIncomingSize = 4096;
        _host->setConfig(config);
        pair();
        _controller->client()->send(QString(64 * 1024, u'x'));
        QTRY_VERIFY_WITH_TIMEOUT(!_controller->clientConnected(), linkTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(_host->serverConnections().size(), 0, linkTimeout);
        QVERIFY(_host->serverActivated());
    }
};

KESTROVA_CORE_TEST_MAIN(TestRemoteLink)
#include "tst_remotelink.moc"
