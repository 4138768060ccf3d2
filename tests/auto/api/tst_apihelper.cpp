/*
 * Checks how ApiHelper::call turns server replies, redirects, timeouts and exceptions into a
 * success or an error result. Each test starts its own local server, or takes a port nobody
 * listens on, points the shared profile's apiUrl at it and runs one call through callOnce. That
 * helper folds both outcomes into one string, so a test can tell by the prefix which action ran.
 * The profile is global state, which is why each test sets the address before it calls.
 */
#include "kestrovatest.h"

#include "app/apihelper.h"
#include "app/globalcontroller.h"
#include "localhttpserver.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>

using namespace kestrova;

namespace {

// The call's answer: "ok:<body>" from the success action or "error:<text>" from the error action.
QString callOnce(int timeoutSeconds = 5, std::function<QString(const ApiResponse &)> onSuccess = {})
{
    // Without an action of its own, a test gets the parsed body dumped back as JSON text, which
    // shows what the call handed over.
    if (!onSuccess)
        onSuccess = [](const ApiResponse &response) { return QStringLiteral("ok:") + dumpJsonQ(response.body); };
    const std::function<QString(const QString &)> onError = [](const QString &error) {
        return QStringLiteral("error:") + error;
    };
    // waitFor runs an event loop until the task ends; the local server lives in this same thread
    // and answers from that loop.
    return QCoro::waitFor(ApiHelper::call<QString>({{"question", "ü"}}, onError, QStringLiteral("Test/Call"),
                                                   onSuccess, timeoutSeconds));
}

} // namespace

class TestApiHelper : public QObject
{
    Q_OBJECT

    QTemporaryDir _data;

private Q_SLOTS:
    void initTestCase()
    {
        // Set before the initialisation so that anything reading it there finds the temporary
        // directory, which lasts as long as the test object.
        qputenv("KESTROVA_DATA_DIR", _data.path().toUtf8());
        GlobalController::staticInitialize({}, QStringLiteral("main"));
        // requestCarriesKeyAndJsonBody looks for this same value in the apikey header.
        GlobalController::appProfile().apiKey = QStringLiteral("secret-key");
    }

    void outcomes_data()
    {
        QTest::addColumn<QByteArray>("answer");
        // The expected text is a prefix, since outcomes compares with startsWith; a row can leave
        // out details that follow, as the last one does for the parser's message.
        QTest::addColumn<QString>("expected");
        using S = LocalHttpServer;
        QTest::newRow("200") << S::response(200, R"({"a":1})") << R"(ok:{"a":1})";
        QTest::newRow("200 empty body") << S::response(200, "") << "ok:null";
        // A success status alone is not enough: a body with an errorMessage text goes to the error
        // action, while a null errorMessage in the next row still counts as success.
        QTest::newRow("2xx with message") << S::response(201, R"({"errorMessage":"Quota"})") << "error:Error: Quota";
        QTest::newRow("2xx with null message") << S::response(200, R"({"errorMessage":null,"b":2})")
                                               << R"(ok:{"errorMessage":null,"b":2})";
        QTest::newRow("401") << S::response(401, R"({"errorMessage":"Bad key"})") << "error:Unauthorized: Bad key";
        QTest::newRow("401 no body") << S::response(401, "") << "error:Unauthorized: null";
        // The body's message "x" does not appear in the expected text: a 404 has fixed wording,
        // unlike the 401 and 418 rows, which quote the server.
        QTest::newRow("404") << S::response(404, R"({"errorMessage":"x"})")
                             << "error:Server is unreachable, please try again later";
        QTest::newRow("500") << S::response(500, "") << "error:Server Error";
        // Status 599 is the top of the 5xx range, and its unreadable body must not change the
        // outcome.
        QTest::newRow("599") << S::response(599, "not json") << "error:Server Error";
        QTest::newRow("418") << S::response(418, R"({"errorMessage":"Teapot"})") << "error:Error 418: Teapot";
        QTest::newRow("403 not JSON") << S::response(403, "<html>") << "error:Error 403: null";
        QTest::newRow("200 not JSON") << S::response(200, "<html>") << "error:Unexpected JSON text";
    }

    void outcomes()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, expected);
        // The handler refers to the local answer, which is fine because callOnce returns only when
        // the call is over.
        LocalHttpServer server([&](const LocalHttpServer::Request &) { return answer; });
        GlobalController::appProfile().apiUrl = server.baseUrl();
        const QString result = callOnce();
        QVERIFY2(result.startsWith(expected), qPrintable(result));
    }

    void requestCarriesKeyAndJsonBody()
    {
        LocalHttpServer server([](const LocalHttpServer::Request &) { return LocalHttpServer::response(200, "{}"); });
        // The base address has a path of its own here, so the test also shows that the method name
        // is appended to it: "api/" and "Test/Call" give /api/Test/Call.
        GlobalController::appProfile().apiUrl = server.baseUrl() + QStringLiteral("api/");
        QCOMPARE(callOnce(), QStringLiteral("ok:{}"));
        QCOMPARE(server.requests.size(), 1);
        const LocalHttpServer::Request &request = server.requests.first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/api/Test/Call"));
        QCOMPARE(request.headers.value("apikey"), QByteArray("secret-key"));
        QCOMPARE(request.headers.value("accept"), QByteArray("application/json"));
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/json; charset=utf-8"));
        // Both sides are compared as parsed JSON, so spacing or an escaped form of the ü makes no
        // difference.
        QCOMPARE(parseJson(QString::fromUtf8(request.body)), Json({{"question", "ü"}}));
    }

    void redirects_data()
    {
        QTest::addColumn<int>("hops");
        QTest::addColumn<bool>("succeeds");
        // The two rows sit on either side of the limit: five redirects are followed, a sixth is an
        // error.
        QTest::newRow("5 redirects") << 5 << true;
        QTest::newRow("6 redirects") << 6 << false;
    }

    void redirects()
    {
        QFETCH(int, hops);
        QFETCH(bool, succeeds);
        // /Test/Call -> /hop1 -> ... -> /hopN, which answers.
        LocalHttpServer server([hops](const LocalHttpServer::Request &request) {
            // "/hop3" gives 3, and the first request, /Test/Call, gives 0. With hops at 5,
            // requests 0 to 4 are redirected and /hop5 answers 200, six requests in all.
            const int hop = request.path.startsWith("/hop") ? request.path.mid(4).toInt() : 0;
            if (hop == hops)
                return LocalHttpServer::response(200, R"({"hop":)" + QByteArray::number(hop) + "}");
            return LocalHttpServer::response(302, "", "Location: /hop" + QByteArray::number(hop + 1) + "\r\n");
        });
        GlobalController::appProfile().apiUrl = server.baseUrl();
        const QString result = callOnce();
        if (succeeds) {
            QCOMPARE(result, QStringLiteral(R"(ok:{"hop":%1})").arg(hops));
        } else {
            // Only the prefix is checked, as the wording is not fixed here. The call must still
            // have gone as far as the limit: /Test/Call and /hop1 to /hop5 make six requests.
            QVERIFY2(result.startsWith(QStringLiteral("error:")), qPrintable(result));
            // Qt may send a hop twice when a connection closes under it; it never stops short.
            QVERIFY(server.requests.size() >= 6);
        }
    }

    void silentServerIsAConnectionError()
    {
        // Empty bytes make the server take the request and keep the connection open, so only the
        // call's own timeout, cut to one second below, can end it.
        LocalHttpServer server([](const LocalHttpServer::Request &) { return QByteArray(); });
        GlobalController::appProfile().apiUrl = server.baseUrl();
        QCOMPARE(callOnce(1), QStringLiteral("error:Connection Error"));
    }

    void refusedConnectionIsAConnectionError()
    {
        quint16 port = 0;
        {
            // Listening for a moment yields a port that was free just now. The inner scope closes
            // the listener before the call, so the connection is refused rather than left waiting.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            port = closed.serverPort();
        }
        GlobalController::appProfile().apiUrl = QStringLiteral("http://127.0.0.1:%1/").arg(port);
        QCOMPARE(callOnce(), QStringLiteral("error:Connection Error"));
    }

    void failingSuccessActionGoesToTheErrorAction()
    {
        LocalHttpServer server([](const LocalHttpServer::Request &) { return LocalHttpServer::response(200, "{}"); });
        GlobalController::appProfile().apiUrl = server.baseUrl();
        // The return type is spelled out because a lambda that only throws would be deduced as
        // void and would not fit the QString action. The exception's text must arrive as the
        // error.
        const QString result = callOnce(5, [](const ApiResponse &) -> QString { throw std::runtime_error("no field"); });
        QCOMPARE(result, QStringLiteral("error:no field"));
    }
};

KESTROVA_CORE_TEST_MAIN(TestApiHelper)
#include "tst_apihelper.moc"
