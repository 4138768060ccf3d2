/*
 * Tests GlobalController's start-up check against a local HTTP server with canned answers, and
 * which answers let the program go on. One GlobalController, built in initTestCase(), serves the
 * whole class, while init() gives each test a new dialog port and empty records for the launcher
 * and progress lambdas to fill. Each test must set the shared profile's apiUrl before it starts
 * the check, because the address left there by an earlier test belongs to a server that is gone.
 */
#include "kestrovatest.h"

#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "localhttpserver.h"
#include "misc/mischelper.h"
#include "misc/scripteddialogport.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>

using namespace kestrova;

// The link column of blockStopsStartupOnTheSplash_data() holds Json values, which QTest stores by
// metatype.
Q_DECLARE_METATYPE(kestrova::Json)

class TestStartupCheck : public QObject
{
    Q_OBJECT

    QTemporaryDir _data;
    // Owned here: made in init() and deleted in cleanup(), while MiscHelper uses it in between.
    ScriptedDialogPort *_dialogs = nullptr;
    QList<QUrl> _launched;
    // The answer of the URL launcher set in initTestCase(); false plays a desktop where no browser
    // opens.
    bool _launchWorks = true;
    QList<std::pair<QString, bool>> _progress;

    GlobalController &global() { return ControllerRegistry::instance().find<GlobalController>(); }

    // Returns true when start-up may go on. waitFor() runs an event loop until the coroutine is
    // done, so objects living in this thread, such as the test's server, can work meanwhile.
    bool check()
    {
        const GlobalController::Progress progress = [this](const QString &text, bool spinner) {
            _progress.append({text, spinner});
        };
        return QCoro::waitFor(global().startupCheck({{"deviceInfoPlatform", "linux"}}, QStringLiteral("main"), progress));
    }

    // Builds a complete HTTP answer. The type of link decides what is sent: a string or null goes
    // out as notifyLink, a discarded value leaves the key out.
    static QByteArray notice(const QByteArray &type, const Json &link = "https://example.invalid/get")
    {
        Json reply = {{"notifyType", type.toStdString()}, {"notifyMessage", "Please update"}};
        if (!link.is_discarded())
            reply["notifyLink"] = link;
        return LocalHttpServer::response(200, QByteArray::fromStdString(dumpJson(reply)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Must come before staticInitialize(), which already works in the data directory;
        // otherwise the test would touch the user's own files.
        qputenv("KESTROVA_DATA_DIR", _data.path().toUtf8());
        GlobalController::staticInitialize({}, QStringLiteral("main"));
        ControllerRegistry::instance().put(std::make_unique<GlobalController>());
        // The URL is recorded even when the launch is reported as failed, so _launched counts
        // attempts, not successes.
        MiscHelper::setUrlLauncher([this](const QUrl &url) {
            _launched.append(url);
            return _launchWorks;
        });
    }

    void init()
    {
        _dialogs = new ScriptedDialogPort;
        MiscHelper::setDialogPort(_dialogs);
        _launched.clear();
        _launchWorks = true;
        _progress.clear();
    }

    void cleanup()
    {
        // Unset the port before the delete, so MiscHelper is not left with a dangling pointer
        // between tests.
        MiscHelper::setDialogPort(nullptr);
        delete _dialogs;
    }

    void requestNamesTheDeviceAndEdition()
    {
        LocalHttpServer server([](const LocalHttpServer::Request &) { return LocalHttpServer::response(200, "{}"); });
        GlobalController::appProfile().apiUrl = server.baseUrl();
        QVERIFY(check());
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(server.requests.first().path, QByteArray("/Startup/Check"));
        // Compared as parsed JSON, so key order and spacing in the body do not matter. The two
        // values are the ones check() passes in.
        QCOMPARE(parseJson(QString::fromUtf8(server.requests.first().body)),
                 Json({{"deviceInfo", {{"deviceInfoPlatform", "linux"}}}, {"profileMode", "main"}}));
        QVERIFY(_dialogs->shown.isEmpty());
    }

    void confirm_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("launchWorks");
        QTest::addColumn<QStringList>("errors");
        // Declining is no reason to stop: check() must return true in all three rows.
        QTest::newRow("declined") << false << true << QStringList();
        QTest::newRow("accepted") << true << true << QStringList();
        QTest::newRow("accepted, no browser") << true << false
                                              << QStringList{"Unable to launch URL: https://example.invalid/get"};
    }

    void confirm()
    {
        QFETCH(bool, accept);
        QFETCH(bool, launchWorks);
        QFETCH(QStringList, errors);
        LocalHttpServer server([](const LocalHttpServer::Request &) { return notice("confirm"); });
        GlobalController::appProfile().apiUrl = server.baseUrl();
        _launchWorks = launchWorks;
        // The answer is queued before the check starts, because the dialog opens and is answered
        // while check() is still waiting.
        _dialogs->answers.append(accept ? ScriptedDialogPort::pressConfirm() : ScriptedDialogPort::dismiss());
        QVERIFY(check());
        QCOMPARE(_dialogs->shown.size(), 1);
        QCOMPARE(_dialogs->shown.first().kind, QStringLiteral("confirm"));
        QCOMPARE(_dialogs->shown.first().text, QStringLiteral("Please update"));
        // "accepted, no browser" also gives 1 here: the launch was tried, and its failure shows up
        // as the one error snackbar compared below.
        QCOMPARE(_launched.size(), accept ? 1 : 0);
        QStringList shownErrors;
        for (const auto &snackbar : _dialogs->snackbars)
            if (snackbar.type == MiscHelperSnackbarTypes::error)
                shownErrors.append(snackbar.message);
        QCOMPARE(shownErrors, errors);
        // A confirm notice lives in its dialog alone and leaves the text on the splash as it was.
        QVERIFY(_progress.isEmpty());
    }

    // A notice without a link opens nothing and shows no launch error over the splash.
    void blockStopsStartupOnTheSplash_data()
    {
        QTest::addColumn<Json>("link");
        QTest::addColumn<QList<QUrl>>("launched");
        QTest::newRow("with a link") << Json("https://example.invalid/get")
                                     << QList<QUrl>{QUrl(QStringLiteral("https://example.invalid/get"))};
        QTest::newRow("link null") << Json(nullptr) << QList<QUrl>();
        QTest::newRow("link empty") << Json("") << QList<QUrl>();
        QTest::newRow("no link") << Json(Json::value_t::discarded) << QList<QUrl>();
    }

    void blockStopsStartupOnTheSplash()
    {
        QFETCH(Json, link);
        QFETCH(QList<QUrl>, launched);
        // With the launcher failing, every attempt leaves a trace twice: the row with a link gives
        // one URL and one snackbar, the other rows none of either.
        _launchWorks = false;
        LocalHttpServer server([&link](const LocalHttpServer::Request &) { return notice("block", link); });
        GlobalController::appProfile().apiUrl = server.baseUrl();
        const GlobalController::Progress progress = [this](const QString &text, bool spinner) {
            _progress.append({text, spinner});
        };
        // Goes through initialize() instead of check(), to prove that a block ends the whole
        // start-up and not just the check.
        QVERIFY(!QCoro::waitFor(global().initialize(progress)));
        QCOMPARE(_dialogs->shown.size(), 1);
        QCOMPARE(_dialogs->shown.first().kind, QStringLiteral("info"));
        QCOMPARE(_launched, launched);
        QCOMPARE(_dialogs->snackbars.size(), launched.size());
        // The server's message plus a fixed ending, with the spinner off because nothing is
        // running any more.
        QCOMPARE(_progress.last(), std::make_pair(QStringLiteral("Please update (Application is now terminated)"), false));
        // Nothing after the check runs.
        for (const auto &[text, spinner] : _progress)
            QVERIFY(text != QLatin1String("Configuring Sign In..."));
    }

    void nothingStopsStartupButBlock_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("other type") << notice("news");
        QTest::newRow("no type") << LocalHttpServer::response(200, "{}");
        QTest::newRow("server error") << LocalHttpServer::response(503, "");
        // The error outranks the notice: a reply with errorMessage does not block, although its
        // notifyType says so.
        QTest::newRow("error message") << LocalHttpServer::response(200, R"({"errorMessage":"x","notifyType":"block"})");
    }

    void nothingStopsStartupButBlock()
    {
        QFETCH(QByteArray, answer);
        LocalHttpServer server([&](const LocalHttpServer::Request &) { return answer; });
        GlobalController::appProfile().apiUrl = server.baseUrl();
        QVERIFY(check());
        QVERIFY(_dialogs->shown.isEmpty());
        QVERIFY(_launched.isEmpty());
    }

    void noServerAddressAsksNothing()
    {
        // An empty address means there is no server to ask, and the check passes.
        GlobalController::appProfile().apiUrl.clear();
        QVERIFY(check());
        QVERIFY(_dialogs->shown.isEmpty());
    }
};

KESTROVA_CORE_TEST_MAIN(TestStartupCheck)
#include "tst_startupcheck.moc"
