#include "kestrovatest.h"
#include "rawpeer.h"
#include "remotefixture.h"

#include "app/approutes.h"
#include "app/navigationport.h"
#include "command/clientrequestsetupcommand.h"
#include "prompter/hostprompterport.h"
#include "remote/remoteconnection.h"
#include "remote/remotemessage.h"

#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>

#include <algorithm>
#include <vector>
#include <QWebSocket>

using namespace kestrova;

namespace {

constexpr int linkTimeout = 15000;

QByteArray clientInfo(const QString &instanceId)
{
    return RemoteMessage(QStringLiteral("Action_ClientInfoResponse"),
                         Json{{"clientId", "127.0.0.1"}, {"instanceId", toStd(instanceId)}, {"profileMode", "main"}})
        .toJson()
        .toUtf8();
}

QString hostDocument()
{
    QFile file(QStringLiteral(KESTROVA_TEST_DATA_DIR "/hostdocument.kvud"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// A host on loopback against peers that do not play by the rules: each test stops by itself, bounded in
// count and time. The host's waits are shortened so that the tests run in seconds.
class TestHostilePeer : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<RemoteFixture> _fixture;
    std::unique_ptr<RemoteManagerService> _host;
    std::unique_ptr<RemoteManagerService> _controller;
    QString _hostId;

    quint16 port() const { return quint16(_hostId.section(u':', -1).toInt()); }

    void activate(const std::function<void(RemoteLinkConfig &)> &adjust = {})
    {
        RemoteLinkConfig config = _host->config();
        config.turnAwayDelay = std::chrono::milliseconds(200);
        config.answerDelay = std::chrono::milliseconds(50);
        if (adjust)
            adjust(config);
        _host->setConfig(config);
        _hostId = RemoteFixture::activate(*_host);
        QVERIFY(!_hostId.isEmpty());
    }

    void connectController()
    {
        QCOMPARE(RemoteFixture::connect(*_controller, _hostId), std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(_host->controllingConnection()
                                     && _host->controllingConnection()->instanceId == _controller->instanceId,
                                 linkTimeout);
    }

private Q_SLOTS:
    void init()
    {
        _fixture = std::make_unique<RemoteFixture>();
        _host = _fixture->makeService(ProfileModes::main);
        _controller = _fixture->makeService(ProfileModes::remote);
    }

    void cleanup()
    {
        _controller.reset();
        _host.reset();
        _fixture.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A squatter that never identifies neither holds the host nor stays.
    void silentConnectionHoldsNothingAndIsDropped()
    {
        activate([](RemoteLinkConfig &config) { config.identifyTimeout = std::chrono::milliseconds(1500); });
        RawPeer squatter;
        QVERIFY(squatter.open(port()).startsWith("HTTP/1.1 101"));
        QTRY_COMPARE_WITH_TIMEOUT(_host->serverConnections().size(), 1, linkTimeout);
        connectController();
        QTest::qWait(400);
        QVERIFY(!_fixture->snackbarShown(QStringLiteral("Host is already controlled by other Device")));
        QVERIFY(_controller->clientConnected());
        QTRY_VERIFY_WITH_TIMEOUT(squatter.closedByHost(), linkTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(_host->serverConnections().size(), 1, linkTimeout);
        QCOMPARE(_host->controllingConnection()->instanceId, _controller->instanceId);
    }

    // A controller whose end stops answering (pings included) is dropped; one that answers stays.
    void peerThatStopsAnsweringIsDropped()
    {
        activate([](RemoteLinkConfig &config) {
            config.pingInterval = std::chrono::milliseconds(200);
            config.silenceTimeout = std::chrono::milliseconds(1000);
        });
        RawPeer frozen;
        QVERIFY(frozen.open(port()).startsWith("HTTP/1.1 101"));
        frozen.sendText(clientInfo(QStringLiteral("frozen-peer")));
        QTRY_VERIFY_WITH_TIMEOUT(_host->controllingConnection(), linkTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(frozen.closedByHost(), linkTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(_host->serverConnections().size(), 0, linkTimeout);

        connectController();
        QTest::qWait(2000);
        QVERIFY(_controller->clientConnected());
        QCOMPARE(_host->serverConnections().size(), 1);
    }

    // A second controller that ignores the request to go, or claims the controller's instanceId, is
    // turned away and closed by the host; it never takes over when the controller leaves.
    void secondControllerIsClosedByTheHost_data()
    {
        QTest::addColumn<bool>("sameInstanceId");
        QTest::newRow("other instanceId") << false;
        QTest::newRow("the controller's instanceId") << true;
    }
    void secondControllerIsClosedByTheHost()
    {
        QFETCH(bool, sameInstanceId);
        activate();
        connectController();
        RawPeer second;
        QVERIFY(second.open(port()).startsWith("HTTP/1.1 101"));
        second.sendText(clientInfo(sameInstanceId ? _controller->instanceId : QStringLiteral("second-peer")));
        QTRY_VERIFY_WITH_TIMEOUT(second.closedByHost(), linkTimeout);
        QVERIFY(second.received.contains("Host is already controlled by other Device"));
        QTRY_COMPARE_WITH_TIMEOUT(_host->serverConnections().size(), 1, linkTimeout);
        QCOMPARE(_host->controllingConnection()->instanceId, _controller->instanceId);
        QVERIFY(_controller->clientConnected());
    }

    void turnedAwayPeerNeverControls()
    {
        activate([](RemoteLinkConfig &config) { config.turnAwayDelay = std::chrono::milliseconds(3000); });
        connectController();
        RawPeer second;
        QVERIFY(second.open(port()).startsWith("HTTP/1.1 101"));
        second.sendText(clientInfo(QStringLiteral("second-peer")));
        QTRY_COMPARE_WITH_TIMEOUT(_host->serverConnections().size(), 2, linkTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(_host->serverConnections().last()->turnedAway, linkTimeout);
        QCOMPARE(_controller->disconnectClient(), std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(_host->serverConnections().size(), 1, linkTimeout);
        QCOMPARE(_host->controllingConnection(), nullptr);
    }

    // A peer that asks and never reads what it is sent is dropped before its answers pile up.
    void peerThatLeavesAnswersUnreadIsDropped_data()
    {
        QTest::addColumn<bool>("pings");
        QTest::newRow("document requests") << false;
        QTest::newRow("pings") << true;
    }
    void peerThatLeavesAnswersUnreadIsDropped()
    {
        QFETCH(bool, pings);
        auto editor = std::make_unique<FakeEditorPort>();
        editor->document = {QString(64 * 1024, u'd'), 0};
        _host->setEditorPort(std::move(editor));
        activate([](RemoteLinkConfig &config) {
            config.answerDelay = std::chrono::milliseconds(1);
            config.maxUnsentBytes = 1024 * 1024;
        });
        RawPeer peer;
        peer.socket.setReadBufferSize(16 * 1024);
        QVERIFY(peer.open(port()).startsWith("HTTP/1.1 101"));
        peer.sendText(clientInfo(QStringLiteral("greedy-peer")));
        QTRY_VERIFY_WITH_TIMEOUT(_host->controllingConnection(), linkTimeout);
        // About 20 MB of answers, more than the system's socket buffers hold.
        const QByteArray request = pings ? RawPeer::frame(QByteArray(125, 'p'), 0x9)
                                         : RawPeer::frame("{\"action\":\"Action_DocumentRequest\",\"payload\":{}}");
        const int count = pings ? 160000 : 320;
        for (int i = 0; i < count && peer.socket.state() == QAbstractSocket::ConnectedState; ++i) {
            peer.socket.write(request);
            if (i % 100 == 0)
                QTest::qWait(1);
        }
        QTRY_COMPARE_WITH_TIMEOUT(_host->serverConnections().size(), 0, linkTimeout);
        QVERIFY(_fixture->log.text().contains(QStringLiteral("reason: answers left unread")));
    }

    // One answer larger than the bound, read slowly, is no sign of a greedy peer.
    void slowReaderGetsAnAnswerLargerThanTheBound()
    {
        auto editor = std::make_unique<FakeEditorPort>();
        editor->document = {QString(4 * 1024 * 1024, u'd'), 0};
        _host->setEditorPort(std::move(editor));
        activate([](RemoteLinkConfig &config) { config.maxUnsentBytes = 256 * 1024; });
        RawPeer peer;
        peer.socket.setReadBufferSize(16 * 1024);
        QVERIFY(peer.open(port()).startsWith("HTTP/1.1 101"));
        peer.sendText(clientInfo(QStringLiteral("slow-peer")));
        QTRY_VERIFY_WITH_TIMEOUT(_host->controllingConnection(), linkTimeout);
        peer.sendText("{\"action\":\"Action_DocumentRequest\",\"payload\":{}}");
        QTest::qWait(1000);
        QCOMPARE(_host->serverConnections().size(), 1);
        peer.socket.setReadBufferSize(0);
        QTRY_VERIFY_WITH_TIMEOUT(peer.readAvailable().size() > 4 * 1024 * 1024, linkTimeout);
        QVERIFY(_host->controllingConnection());
        QVERIFY(!_fixture->log.text().contains(QStringLiteral("answers left unread")));
    }

    // Before a connection controls the host its frames are small; a newcomer always gets in.
    void uncontrolledConnectionsAreBounded()
    {
        activate([](RemoteLinkConfig &config) { config.maxUnidentifiedConnections = 4; });
        RawPeer large;
        QVERIFY(large.open(port()).startsWith("HTTP/1.1 101"));
        large.socket.write(RawPeer::frame(QByteArray(1024 * 1024, 'x')));
        QTRY_VERIFY_WITH_TIMEOUT(large.closedByHost(), linkTimeout);

        std::vector<std::unique_ptr<RawPeer>> squatters;
        for (int i = 0; i < 8; ++i) {
            squatters.push_back(std::make_unique<RawPeer>());
            QVERIFY(squatters.back()->open(port()).startsWith("HTTP/1.1 101"));
        }
        QTRY_COMPARE_WITH_TIMEOUT(_host->serverConnections().size(), 4, linkTimeout);
        connectController();
        QVERIFY(_host->serverConnections().size() <= 5);
        // Controlling now, it may send large messages.
        QCOMPARE(_controller->clientSendCommand(QString(1024 * 1024, u'x')), std::nullopt);
        QTest::qWait(300);
        QVERIFY(_controller->clientConnected());
    }

    void socketsPastTheBoundAreRefused()
    {
        activate([](RemoteLinkConfig &config) { config.maxSockets = 6; });
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        for (int i = 0; i < 12; ++i) {
            sockets.push_back(std::make_unique<QTcpSocket>());
            sockets.back()->connectToHost(QHostAddress::LocalHost, port());
        }
        QTRY_VERIFY_WITH_TIMEOUT(std::count_if(sockets.cbegin(), sockets.cend(), [](const auto &socket) {
                                     return socket->state() == QAbstractSocket::UnconnectedState;
                                 }) == 6,
                                 linkTimeout);
        sockets.clear();
        QTest::qWait(200);
        connectController();
    }

    // Names with control characters never reach the editor or the disk.
    void fileNameWithControlCharactersIsRefused()
    {
        auto editor = std::make_unique<FakeEditorPort>();
        FakeEditorPort *fake = editor.get();
        _host->setEditorPort(std::move(editor));
        activate();
        connectController();
        std::optional<QString> error;
        bool answered = false;
        _controller->remoteSendDocumentListener = [&](std::optional<QString> message) {
            answered = true;
            error = message;
        };
        const Json payload{{"path", "/u/Talk.kvud"}, {"name", std::string("Talk\0.kvud", 10)}, {"bytes", "e30="}};
        QCOMPARE(_controller->clientRemoteSendDocumentRequest(payload), std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(answered, linkTimeout);
        QVERIFY(error && error->contains(QStringLiteral("Unsupported file name")));
        QVERIFY(fake->received.isEmpty());
    }

    // A peer's long values are cut in every log line, and each event's line stays short.
    void logLinesStayShortWhateverPeersSend()
    {
        activate();
        const QString huge(512 * 1024, u'c');
        for (int i = 0; i < 3; ++i) {
            RawPeer peer;
            QVERIFY(peer.open(port()).startsWith("HTTP/1.1 101"));
            peer.sendText(RemoteMessage(QStringLiteral("Action_ClientInfoResponse"),
                                        Json{{"clientId", toStd(huge.left(60 * 1024))}, {"instanceId", "x"}})
                              .toJson()
                              .toUtf8());
            QTest::qWait(100);
            peer.sendText("garbage{");
            QTest::qWait(100);
        }
        QTRY_COMPARE_WITH_TIMEOUT(_host->serverConnections().size(), 0, linkTimeout);
        const QStringList lines = _fixture->log.text().split(u'\n');
        for (const QString &line : lines)
            QVERIFY2(line.size() < 2200, qPrintable(line.left(200)));
        QCOMPARE(lines.filter(QStringLiteral(" - #0 ")).size() <= 3, true);
    }

    // A set-up request the prompter could not show leaves the running prompter as it is.
    void refusedSetupChangesNothing_data()
    {
        const QString document = hostDocument();
        QVERIFY(document.contains(QStringLiteral("\"prompterFontSize\":80.0")));
        QTest::addColumn<QString>("universalDocument");
        QTest::newRow("not JSON") << QStringLiteral("{\"properties\":");
        QTest::newRow("empty object") << QStringLiteral("{}");
        QTest::newRow("font size as text")
            << QString(document).replace(QStringLiteral("\"prompterFontSize\":80.0"),
                                         QStringLiteral("\"prompterFontSize\":\"80\""));
        QTest::newRow("colour out of range")
            << QString(document).replace(QStringLiteral("\"prompterDefaultTextColor\":4294967295"),
                                         QStringLiteral("\"prompterDefaultTextColor\":-5"));
        const auto withText = [&document](const QString &text) {
            return QString(document).replace(QStringLiteral("{\"insert\":\"\\n\"}]}],\"activeScriptIndex\""),
                                             QStringLiteral("{\"insert\":\"") + text
                                                 + QStringLiteral("\\n\"}]}],\"activeScriptIndex\""));
        };
        QTest::newRow("a word of 1 MiB") << withText(QString(1024 * 1024, u'w'));
        QTest::newRow("150,000 empty lines") << withText(QString(150000, u'\n').replace(u'\n', QStringLiteral("\\n")));
        QTest::newRow("no script") << QString(document).replace(
            QRegularExpression(QStringLiteral("\"scripts\":\\[.*\\]")), QStringLiteral("\"scripts\":[]"));
    }
    void refusedSetupChangesNothing()
    {
        QFETCH(QString, universalDocument);
        NavigationPort &navigation = NavigationPort::instance();
        navigation.reset();
        navigation.toNamed(AppRoutes::editor);
        const QVariantMap running{{QStringLiteral("universalDocument"), QStringLiteral("running")}};
        navigation.toNamed(AppRoutes::prompter, running);
        _host->setPrompterPort(std::make_unique<HostPrompterPort>(*_host));
        activate();
        connectController();
        const auto setup = [&](const QString &document) {
            return _controller->clientSendCommand(
                dumpJsonQ(ClientRequestSetupCommand(document, -1, QStringLiteral("no")).toJson()));
        };
        QCOMPARE(setup(universalDocument), std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(_fixture->log.text().contains(QStringLiteral("setupPrompter: refused: ")),
                                 linkTimeout);
        QTest::qWait(800);
        QCOMPARE(navigation.currentRoute(), AppRoutes::prompter);
        QCOMPARE(navigation.arguments(), running);
        QVERIFY(!_fixture->log.text().contains(QStringLiteral("UNHANDLED")));

        // A sound request still replaces the prompter.
        QCOMPARE(setup(hostDocument()), std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(navigation.arguments().value(QStringLiteral("universalDocument")).toString(),
                                  hostDocument(), linkTimeout);
        navigation.reset();
    }

    // A web page's Origin is refused; native peers send none.
    void upgradeFromAWebPageIsRefused_data()
    {
        QTest::addColumn<QByteArray>("origin");
        QTest::addColumn<QByteArray>("status");
        QTest::newRow("no Origin") << QByteArray() << QByteArray("HTTP/1.1 101");
        QTest::newRow("http page") << QByteArray("http://example.com") << QByteArray("HTTP/1.1 403");
        QTest::newRow("https page") << QByteArray("HTTPS://192.168.1.7:8080") << QByteArray("HTTP/1.1 403");
        QTest::newRow("sandboxed page") << QByteArray("null") << QByteArray("HTTP/1.1 403");
    }
    void upgradeFromAWebPageIsRefused()
    {
        QFETCH(QByteArray, origin);
        QFETCH(QByteArray, status);
        activate();
        RawPeer peer;
        QVERIFY2(peer.open(port(), RawPeer::upgradeRequest(origin)).startsWith(status), peer.received.constData());
        QTest::qWait(100);
        QCOMPARE(_host->serverConnections().size(), status.endsWith("101") ? 1 : 0);
    }

    void ourControllerSendsNoOrigin()
    {
        QTcpServer fake;
        QVERIFY(fake.listen(QHostAddress::LocalHost, 0));
        QByteArray head;
        connect(&fake, &QTcpServer::newConnection, this, [&] {
            QTcpSocket *socket = fake.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [&head, socket] {
                head += socket->readAll();
                if (head.contains("\r\n\r\n"))
                    socket->abort();
            });
        });
        const RemoteError error = RemoteFixture::connect(*_controller, QStringLiteral("127.0.0.1:")
                                                                           + QString::number(fake.serverPort()));
        QVERIFY(error.has_value());
        QVERIFY2(head.toLower().contains("sec-websocket-key:"), head.constData());
        QVERIFY2(!head.toLower().contains("origin:"), head.constData());
    }

    // Every request that is not a sound upgrade of "/" gets a status line before the host closes.
    void badRequestsGetAStatusLine_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("status");
        const QByteArray upgrade = RawPeer::upgradeRequest();
        QByteArray withoutKey = upgrade;
        withoutKey.replace("Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n", "");
        QByteArray withoutConnection = upgrade;
        withoutConnection.replace("Connection: Upgrade\r\n", "");
        QByteArray post = upgrade;
        post.replace("GET / ", "POST / ");
        QByteArray http10 = upgrade;
        http10.replace("HTTP/1.1\r\n", "HTTP/1.0\r\n");
        QByteArray version8 = upgrade;
        version8.replace("Version: 13", "Version: 8");
        QTest::newRow("no key") << withoutKey << QByteArray("HTTP/1.1 400");
        QTest::newRow("no Connection header") << withoutConnection << QByteArray("HTTP/1.1 400");
        QTest::newRow("wrong method") << post << QByteArray("HTTP/1.1 405");
        QTest::newRow("HTTP/1.0") << http10 << QByteArray("HTTP/1.1 505");
        QTest::newRow("WebSocket version 8") << version8 << QByteArray("HTTP/1.1 426");
        // Still being sent when the host answers.
        QTest::newRow("head over the limit")
            << QByteArray("GET / HTTP/1.1\r\n") + QByteArray("X-Filler: ").append(QByteArray(4 * 1024 * 1024, 'x'))
            << QByteArray("HTTP/1.1 431");
    }
    void badRequestsGetAStatusLine()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, status);
        activate();
        RawPeer peer;
        QVERIFY2(peer.open(port(), request).startsWith(status), peer.received.constData());
        QCOMPARE(_host->serverConnections().size(), 0);
        QCOMPARE(RemoteFixture::connect(*_controller, _hostId), std::nullopt);
    }
};

KESTROVA_CORE_TEST_MAIN(TestHostilePeer)
#include "tst_hostilepeer.moc"
