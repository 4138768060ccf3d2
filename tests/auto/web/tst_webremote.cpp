#include "kestrovatest.h"
#include "webfixture.h"

#include "i18n/apptranslations.h"
#include "settings/appsettings.h"
#include "web/webstate.h"
#include "web/webtoken.h"

using namespace kestrova;
using namespace kestrova::fixture;

// The web pages and the control API against a real host on loopback.
class TestWebRemote : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<RemoteFixture> _fixture;
    std::unique_ptr<RemoteManagerService> _host;
    std::unique_ptr<WebRemoteService> _web;
    TestWebPort *_port = nullptr;
    quint16 _portNumber = 0;

    QByteArray bearer() const { return "Authorization: Bearer " + _web->token() + "\r\n"; }
    QByteArray withToken(const QByteArray &path) const { return path + "?token=" + _web->token(); }

    Json post(const QByteArray &body, int expectedStatus)
    {
        const HttpResult result = httpRequest(_portNumber, "POST", "/api/v1/command", bearer(), body);
        if (result.status != expectedStatus)
            qWarning("status %d: %s", result.status, result.body.constData());
        return result.status == expectedStatus ? parseJson(QString::fromUtf8(result.body)) : Json();
    }

    QWebSocket *openSession(const QByteArray &query)
    {
        auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
        socket->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws?%2").arg(_portNumber).arg(QString::fromLatin1(query))));
        return socket;
    }

private Q_SLOTS:
    void initTestCase() { AppTranslations::setCurrentLocale(QStringLiteral("en"), QStringLiteral("US")); }

    void init()
    {
        _fixture = std::make_unique<RemoteFixture>();
        _host = _fixture->makeService();
        auto port = std::make_unique<TestWebPort>();
        _port = port.get();
        _web = std::make_unique<WebRemoteService>(*_host, std::move(port));
        const QString hostId = RemoteFixture::activate(*_host);
        QVERIFY(!hostId.isEmpty());
        _portNumber = quint16(hostId.section(u':', -1).toUInt());
    }

    void cleanup()
    {
        _web.reset();
        _host->deactivateServer();
        _host.reset();
        _fixture.reset();
    }

    void tokenIsRandomAndComparedWhole()
    {
        const QByteArray token = WebToken::generate();
        QCOMPARE(QByteArray::fromBase64(token, QByteArray::Base64UrlEncoding).size(), 16);
        QVERIFY(token != WebToken::generate());
        QVERIFY(WebToken::equals(token, token));
        QVERIFY(!WebToken::equals(token.chopped(1), token));
        QVERIFY(!WebToken::equals(token + 'x', token));
        QVERIFY(!WebToken::equals(QByteArray(), QByteArray()));
        QByteArray last = token;
        last.back() = last.back() == 'A' ? 'B' : 'A';
        QVERIFY(!WebToken::equals(last, token));
        QCOMPARE(_web->pageAddress(),
                 QStringLiteral("http://127.0.0.1:%1/?token=%2").arg(_portNumber).arg(QString::fromLatin1(_web->token())));
    }

    void everyRouteNeedsTheToken_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("credentials");
        for (const char *path : {"/", "/view", "/ws", "/api/v1/state", "/api/v1/command"}) {
            const QByteArray method = QByteArray(path) == "/api/v1/command" ? "POST" : "GET";
            QTest::addRow("%s none", path) << method << QByteArray(path) << QByteArray();
            QTest::addRow("%s wrong query", path) << method << QByteArray(path) + "?token=AAAAAAAAAAAAAAAAAAAAAA"
                                                  << QByteArray();
            QTest::addRow("%s wrong bearer", path)
                << method << QByteArray(path) << QByteArray("Authorization: Bearer AAAAAAAAAAAAAAAAAAAAAA\r\n");
        }
    }
    void everyRouteNeedsTheToken()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, credentials);
        _port->open = makeWebPrompter();
        _port->open->start();
        const QByteArray upgrade = path == "/ws" ? QByteArray("Upgrade: websocket\r\nConnection: Upgrade\r\n"
                                                              "Sec-WebSocket-Version: 13\r\n"
                                                              "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n")
                                                 : QByteArray();
        const HttpResult result = httpRequest(_portNumber, method, path, credentials + upgrade,
                                              method == "POST" ? QByteArray("{\"action\":\"togglePause\"}") : "");
        QCOMPARE(result.status, 401);
        QVERIFY(result.body.contains("Scan the code on the host"));
        QVERIFY(!_port->open->state().isPaused);
    }

    void otherPathsAndTheControllerLinkAreLeftAlone()
    {
        QCOMPARE(httpRequest(_portNumber, "GET", withToken("/other")).status, 404);
        QCOMPARE(httpRequest(_portNumber, "GET", withToken("/remote.html")).status, 404);
        // An upgrade on "/" with a page's Origin stays the link's to refuse, token or not.
        const HttpResult link = httpRequest(_portNumber, "GET", withToken("/"),
                                            "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                                            "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nOrigin: http://x\r\n");
        QCOMPARE(link.status, 403);
    }

    void pageAndViewAreServed_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("marker");
        QTest::newRow("remote page") << QByteArray("/") << QByteArray("data-action=\"togglePause\"");
        QTest::newRow("confidence view") << QByteArray("/view") << QByteArray("id=\"text\"");
    }
    void pageAndViewAreServed()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, marker);
        const HttpResult result = httpRequest(_portNumber, "GET", withToken(path));
        QCOMPARE(result.status, 200);
        QVERIFY(result.head.contains("Content-Type: text/html"));
        QVERIFY(result.head.contains("Content-Security-Policy: default-src 'none'"));
        QVERIFY2(result.body.contains(marker), result.body.left(200).constData());
        // Nothing from elsewhere: no address but our own in the page.
        QVERIFY(!result.body.contains("http://") && !result.body.contains("https://"));
        QVERIFY(!result.body.contains("innerHTML"));
    }

    void eachActionMovesThePrompterAsItsKeyWould_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("parameter");
        QTest::addColumn<int>("pressesBefore");
        const QStringList plain{QStringLiteral("togglePause"), QStringLiteral("scrollUp"), QStringLiteral("scrollDown"),
                                QStringLiteral("skipUp"), QStringLiteral("skipDown"), QStringLiteral("toStart"),
                                QStringLiteral("toEnd"), QStringLiteral("previousBookmark"),
                                QStringLiteral("nextBookmark"), QStringLiteral("previousScript"),
                                QStringLiteral("nextScript"), QStringLiteral("closePrompter")};
        for (const QString &action : plain) {
            // From the start and from further on, where the backward actions have somewhere to go.
            QTest::addRow("%s", qPrintable(action)) << action << -1 << 0;
            QTest::addRow("%s later", qPrintable(action)) << action << -1 << 3;
        }
        QTest::newRow("toBookmarkWithParameter") << QStringLiteral("toBookmarkWithParameter") << 1 << 0;
        QTest::newRow("toScriptWithParameter") << QStringLiteral("toScriptWithParameter") << 2 << 0;
    }
    void eachActionMovesThePrompterAsItsKeyWould()
    {
        QFETCH(QString, action);
        QFETCH(int, parameter);
        QFETCH(int, pressesBefore);
        _port->open = makeWebPrompter();
        _port->open->start();
        std::unique_ptr<Prompter> twin = makeWebPrompter();
        twin->start();
        for (int i = 0; i < pressesBefore; ++i) {
            for (Prompter *prompter : {_port->open.get(), twin.get()}) {
                prompter->press(PrompterActions::skipDown);
                prompter->press(PrompterActions::nextBookmark);
            }
        }
        const PrompterActions prompterAction = action == QLatin1String("closePrompter")
                                                   ? PrompterActions::close
                                                   : enumFromName(action, PrompterActions::unknown);
        if (parameter >= 0) {
            twin->press(prompterAction, Json::array({parameter}));
        } else {
            const BaseCommand key = AppSettings::defaultActionAssignments().value(prompterAction).first();
            QCOMPARE(key.type(), CommandTypes::keyboardInput);
            twin->controller->handleInput(key);
        }
        const Json expected = WebState::of(twin->controller.get());
        Json body{{"action", action.toStdString()}};
        if (parameter >= 0)
            body["parameter"] = parameter;
        const Json answered = post(QByteArray::fromStdString(dumpJson(body)), 200);
        QCOMPARE(dumpJsonQ(answered), dumpJsonQ(expected));
        QCOMPARE(dumpJsonQ(WebState::of(_port->prompter())), dumpJsonQ(expected));
        QCOMPARE(_port->open->controller->closing, twin->controller->closing);
    }

    void badCommandsChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not JSON") << QByteArray("togglePause");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("array") << QByteArray("[\"togglePause\"]");
        QTest::newRow("no action") << QByteArray("{\"name\":\"togglePause\"}");
        QTest::newRow("number") << QByteArray("{\"action\":3}");
        QTest::newRow("unknown") << QByteArray("{\"action\":\"explode\"}");
        QTest::newRow("other case") << QByteArray("{\"action\":\"TOGGLEPAUSE\"}");
        QTest::newRow("close by its key name") << QByteArray("{\"action\":\"close\"}");
        QTest::newRow("unknown by its enum name") << QByteArray("{\"action\":\"unknown\"}");
        QTest::newRow("no parameter") << QByteArray("{\"action\":\"toScriptWithParameter\"}");
        QTest::newRow("negative parameter") << QByteArray("{\"action\":\"toBookmarkWithParameter\",\"parameter\":-1}");
        QTest::newRow("text parameter") << QByteArray("{\"action\":\"toScriptWithParameter\",\"parameter\":\"1\"}");
    }
    void badCommandsChangeNothing()
    {
        QFETCH(QByteArray, body);
        _port->open = makeWebPrompter();
        _port->open->start();
        const QString before = dumpJsonQ(WebState::of(_port->prompter()));
        const HttpResult result = httpRequest(_portNumber, "POST", "/api/v1/command", bearer(), body);
        QCOMPARE(result.status, 400);
        const Json error = parseJson(QString::fromUtf8(result.body));
        QVERIFY(error["error"].is_string() && !error["error"].get<std::string>().empty());
        QCOMPARE(dumpJsonQ(WebState::of(_port->prompter())), before);
    }

    void closedPrompterIsAConflictUntilStarted()
    {
        QCOMPARE(post("{\"action\":\"togglePause\"}", 409)["error"].is_string(), true);
        QCOMPARE(post("{\"action\":\"startPrompter\"}", 409)["error"].is_string(), true);
        _port->make = &makeWebPrompter;
        const Json started = post("{\"action\":\"startPrompter\"}", 200);
        QCOMPARE(started["prompterOpen"], Json(true));
        QCOMPARE(started["scriptName"].is_string(), true);
        QCOMPARE(started["bookmarks"].size(), 2u);
        QCOMPARE(started["bookmarks"][1]["label"], Json("Late"));
        const HttpResult state = httpRequest(_portNumber, "GET", "/api/v1/state", bearer());
        QCOMPARE(state.status, 200);
        QCOMPARE(parseJson(QString::fromUtf8(state.body))["prompterOpen"], Json(true));
    }

    void answeredConnectionsFreeTheirPlace()
    {
        // Far more requests, one after another, than sockets may be open at once.
        RemoteLinkConfig config = _host->config();
        config.maxSockets = 4;
        _host->setConfig(config);
        for (int i = 0; i < 12; ++i)
            QCOMPARE(httpRequest(_portNumber, "GET", "/api/v1/state", bearer()).status, 200);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(httpRequest(_portNumber, "GET", "/other").status, 404);
    }

    void bodiesAreBounded()
    {
        const QByteArray large = "{\"action\":\"togglePause\",\"pad\":\"" + QByteArray(70 * 1024, 'x') + "\"}";
        QCOMPARE(httpRequest(_portNumber, "POST", "/api/v1/command", bearer(), large).status, 413);
        QCOMPARE(httpRequest(_portNumber, "GET", "/api/v1/command", bearer()).status, 405);
    }

    void pressOnTheSessionReachesThePrompter()
    {
        _port->open = makeWebPrompter();
        _port->open->start();
        QWebSocket *session = openSession("token=" + _web->token());
        QList<Json> states;
        connect(session, &QWebSocket::textMessageReceived, this,
                [&states](const QString &text) { states.append(parseJson(text)); });
        QTRY_COMPARE(_web->sessionCount(), 1);
        QTRY_VERIFY(!states.isEmpty());
        QCOMPARE(states.last()["isPaused"], Json(false));
        session->sendTextMessage(QStringLiteral("{\"action\":\"togglePause\"}"));
        QTRY_COMPARE(states.last()["isPaused"], Json(true));
        QVERIFY(_port->open->state().isPaused);
        session->sendTextMessage(QStringLiteral("{\"action\":\"explode\"}"));
        QTRY_COMPARE(states.last()["type"], Json("error"));
        QCOMPARE(states.last()["status"], Json(400));
    }

    void viewSessionGetsTheTextAndItsPlace()
    {
        _port->open = makeWebPrompter();
        _port->open->start();
        QWebSocket *view = openSession("token=" + _web->token() + "&view=1");
        QList<Json> messages;
        connect(view, &QWebSocket::textMessageReceived, this,
                [&messages](const QString &text) { messages.append(parseJson(text)); });
        auto textMessage = [&messages]() -> Json {
            for (const Json &message : messages) {
                if (message["type"] == "text")
                    return message;
            }
            return {};
        };
        QTRY_VERIFY(!textMessage().is_null());
        const Json text = textMessage();
        QVERIFY(text["lines"].size() > 100);
        // Below the filler lines that lead into the script, at the place the host laid it out.
        QCOMPARE(text["lines"][0][2], Json("Line 0 of the first script"));
        QVERIFY(text["lines"][0][0].get<double>() > 0);
        // What the host's frame does: the text moves on.
        const double pos = 420.5;
        _port->open->state().pos = pos;
        QTRY_COMPARE(messages.last()["pos"], Json(pos));
    }

    void seventeenthSessionIsRefused()
    {
        QList<QWebSocket *> sessions;
        for (int i = 0; i < WebRemoteService::maxSessions; ++i)
            sessions.append(openSession("token=" + _web->token()));
        QTRY_COMPARE(_web->sessionCount(), WebRemoteService::maxSessions);
        QWebSocket *extra = openSession("token=" + _web->token());
        QSignalSpy refused(extra, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error));
        QTRY_VERIFY(!refused.isEmpty());
        QCOMPARE(_web->sessionCount(), WebRemoteService::maxSessions);
        QVERIFY(extra->state() != QAbstractSocket::ConnectedState);
        // One leaves, and a newcomer gets its place.
        sessions.first()->close();
        QTRY_COMPARE(_web->sessionCount(), WebRemoteService::maxSessions - 1);
        openSession("token=" + _web->token());
        QTRY_COMPARE(_web->sessionCount(), WebRemoteService::maxSessions);
    }

    void hostModeOffEndsEverySession()
    {
        QList<QWebSocket *> sessions{openSession("token=" + _web->token()),
                                     openSession("token=" + _web->token() + "&view=1")};
        QTRY_COMPARE(_web->sessionCount(), 2);
        const QByteArray oldToken = _web->token();
        QVERIFY(!_host->deactivateServer());
        QVERIFY(_web->token().isEmpty());
        QVERIFY(_web->pageAddress().isEmpty());
        for (QWebSocket *session : sessions)
            QTRY_COMPARE(session->state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(_web->sessionCount(), 0);
        // The next activation pairs anew.
        QVERIFY(!RemoteFixture::activate(*_host).isEmpty());
        QVERIFY(!_web->token().isEmpty() && _web->token() != oldToken);
    }
};

KESTROVA_CORE_TEST_MAIN(TestWebRemote)
#include "tst_webremote.moc"
