/*
 * Checks how an edition name becomes a profile, how printed system information is parsed, and how
 * external tools are run. Most tests pass fixed text to static functions of AppProfile and
 * PlatformHelper and compare the answer. The device facts and the tool runner are coroutines,
 * driven to their end by QCoro::waitFor while the event loop keeps running. Those two tests expect
 * a Linux machine with /bin/sh.
 */
#include "kestrovatest.h"

#include "profile/appprofile.h"
#include "profile/platformhelper.h"

#include <QElapsedTimer>

using namespace kestrova;

namespace {

// QCoro::waitFor never returns from a task that fails: the test waits on this instead.
QCoro::Task<> capture(QCoro::Task<QString> task, QString &answer, QString &error)
{
    // co_await rethrows the task's exception here, and catching it lets this wrapper finish
    // normally, which waitFor needs. On failure the answer stays as the caller left it. Both
    // references must outlive the coroutine, so the caller has to wait for it before its own
    // strings go out of scope.
    try {
        answer = co_await task;
    } catch (const std::runtime_error &raised) {
        error = QString::fromUtf8(raised.what());
    }
}

} // namespace

class TestProfile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editions_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("logName");
        QTest::addColumn<QString>("storageName");
        QTest::addColumn<QString>("eulaName");
        QTest::newRow("main") << "main" << "main" << "Kestrova" << ".kestrova.log" << ".kestrova.db" << "eula.md";
        // Upper-case input gives the lower-case mode "remote", so the edition is matched without
        // regard to case. The two rows after this one show that unknown and empty names fall back
        // to "main".
        QTest::newRow("REMOTE") << "REMOTE" << "remote" << "Kestrova Remote" << ".kestrovaremote.log"
                                << ".kestrovaremote.db" << "eula-remote.md";
        QTest::newRow("unknown") << "tablet" << "main" << "Kestrova" << ".kestrova.log" << ".kestrova.db" << "eula.md";
        QTest::newRow("empty") << "" << "main" << "Kestrova" << ".kestrova.log" << ".kestrova.db" << "eula.md";
    }

    void editions()
    {
        QFETCH(QString, edition);
        const AppProfile profile = AppProfile::initialize({QStringLiteral("kestrova"), QStringLiteral("-x")}, edition);
        const Json json = profile.toJson();
        // QTEST looks up the expected value by column name in the current row, so these names must
        // match those added in editions_data().
        QTEST(fromStd(json["profileMode"]), "mode");
        QTEST(profile.appTitle, "title");
        QTEST(profile.logName, "logName");
        QTEST(profile.storageName, "storageName");
        QTEST(profile.eulaName, "eulaName");
        QCOMPARE(profile.routeAfterSplash, QStringLiteral("/editor"));
        QCOMPARE(profile.apiKeyName, QStringLiteral("ApiKey"));
        QCOMPARE(profile.encryptionKey.size(), 44);
    }

    void toJsonKeepsFieldOrderAndListsAsText()
    {
        const AppProfile profile = AppProfile::initialize({QStringLiteral("kestrova"), QStringLiteral("a b")}, "main");
        const Json json = profile.toJson();
        std::vector<std::string> keys;
        for (const auto &[key, value] : json.items())
            keys.push_back(key);
        // Comparing vectors checks the order of the keys as well as their presence.
        QCOMPARE(keys, (std::vector<std::string>{"profileMode", "apiUrl", "apiKey", "apiKeyName", "encryptionKey",
                                                 "email", "logName", "storageName", "arguments", "logoSplashName",
                                                 "routeAfterSplash", "logoName", "logoBwName", "appTitle",
                                                 "appLegalese", "eulaName", "changeLogName", "flags"}));
        // Json built from a string is a string value and is not parsed: the list must be stored as
        // JSON text, not as an array. An empty list is therefore the text "[]".
        QCOMPARE(json["arguments"], Json(R"(["kestrova","a b"])"));
        QCOMPARE(json["flags"], Json("[]"));
    }

    void emulatorAddressRewrite_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("physical");
        QTest::addColumn<QString>("expected");
        QTest::newRow("android emulator https") << "https://localhost:8001/api/v1/" << "android" << false
                                                << "http://10.0.2.2:8000/api/v1/";
        QTest::newRow("android emulator http") << "http://localhost:8000/api/v1/" << "android" << false
                                               << "http://10.0.2.2:8000/api/v1/";
        QTest::newRow("android physical") << "https://localhost:8001/api/v1/" << "android" << true
                                          << "https://localhost:8001/api/v1/";
        // The iOS simulator shares the network of its host, so localhost stays and just the scheme
        // and port change.
        QTest::newRow("ios simulator") << "https://localhost:8001/api/v1/" << "ios" << false
                                       << "http://localhost:8000/api/v1/";
        QTest::newRow("linux") << "https://localhost:8001/api/v1/" << "linux" << false
                               << "https://localhost:8001/api/v1/";
        // Without localhost in the address even an emulator leaves it alone, https included.
        QTest::newRow("no localhost") << "https://api.example.org/api/v1/" << "android" << false
                                      << "https://api.example.org/api/v1/";
    }

    void emulatorAddressRewrite()
    {
        QFETCH(QString, url);
        QFETCH(QString, platform);
        QFETCH(bool, physical);
        QTEST(AppProfile::rewriteEmulatorApiUrl(url, platform, physical), "expected");
    }

    void windowsOsInfo()
    {
        // Lines end in two carriage returns and a newline, some are blank and some indented, so
        // the values compare equal only if all of that is stripped.
        const QString output = QStringLiteral("\r\r\n\r\r\n   Caption=Microsoft Windows 11 Pro\r\r\n"
                                              "OSArchitecture=64-bit\r\r\n  SerialNumber=00330-80000-00000-AA123\r\r\n"
                                              "\r\r\n\r\r\n");
        const auto os = PlatformHelper::parseWindowsOsInfo(output);
        QCOMPARE(os.caption, QStringLiteral("Microsoft Windows 11 Pro"));
        QCOMPARE(os.osArchitecture, QStringLiteral("64-bit"));
        QCOMPARE(os.serialNumber, QStringLiteral("00330-80000-00000-AA123"));
        // A value ends at a second equals sign: "Caption=a=b" gives "a".
        QCOMPARE(PlatformHelper::parseWindowsOsInfo(QStringLiteral("Caption=a=b\r\n")).caption, QStringLiteral("a"));
        QCOMPARE(PlatformHelper::parseWindowsOsInfo(QString()).serialNumber, QString());
    }

    void windowsAddresses_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QStringList>("addresses");
        // The subnet line also holds an address but must not be picked up, and the loopback
        // address is dropped. What remains keeps the order of the output.
        QTest::newRow("two and loopback")
            << "\r\nConfiguration for interface \"Ethernet\"\r\n    DHCP enabled:  Yes\r\n"
               "    IP Address:                           192.168.1.20\r\n    Subnet Prefix: 192.168.1.0/24\r\n\r\n"
               "Configuration for interface \"Loopback\"\r\n    IP Address:                           127.0.0.1\r\n"
               "Configuration for interface \"Wi-Fi\"\r\n    IP Address:   10.0.0.7\r\n"
            << QStringList{"192.168.1.20", "10.0.0.7"};
        QTest::newRow("loopback only") << "   IP Address:   127.0.0.1\r\n" << QStringList{};
        QTest::newRow("nothing") << "" << QStringList{};
    }

    void windowsAddresses()
    {
        QFETCH(QString, output);
        QTEST(PlatformHelper::parseWindowsIpv4Addresses(output), "addresses");
    }

    void osRelease()
    {
        // Single and double quotes are both stripped, and the comment line must not disturb the
        // entries after it.
        const auto values = PlatformHelper::parseOsRelease(
            QStringLiteral("# comment\nNAME=\"Debian GNU/Linux\"\nVERSION='12 (bookworm)'\nID=debian\n"));
        QCOMPARE(values.value("NAME"), QStringLiteral("Debian GNU/Linux"));
        QCOMPARE(values.value("VERSION"), QStringLiteral("12 (bookworm)"));
        QCOMPARE(values.value("ID"), QStringLiteral("debian"));
        QVERIFY(!values.contains("VARIANT"));
    }

    void linuxDeviceFacts()
    {
        const Json extra = {{"appVersion", "1.0.0"}, {"appBuildNumber", "1"}};
        // With true as second argument the platform's own facts shrink to its name and the machine
        // id; the extra fields follow in the order given.
        const Json unique = QCoro::waitFor(PlatformHelper::getDeviceInfo(extra, true));
        std::vector<std::string> keys;
        for (const auto &[key, value] : unique.items())
            keys.push_back(key);
        QCOMPARE(keys, (std::vector<std::string>{"deviceInfoPlatform", "machineId", "appVersion", "appBuildNumber"}));
        QCOMPARE(unique["deviceInfoPlatform"], Json("linux"));
        const Json full = QCoro::waitFor(PlatformHelper::getDeviceInfo());
        // The values depend on the machine, so the test asks just for the keys and for the type of
        // "name".
        QVERIFY(full.contains("name") && full.contains("variant") && full.contains("version"));
        QVERIFY(full["name"].is_string());
    }

    void systemToolRunsBesideTheEventLoop_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("failure");
        QTest::newRow("output") << "/bin/sh" << "echo 'SerialNumber=7'" << "SerialNumber=7\n" << "";
        // The script exits with 0, so it is the text on the error stream that makes the call fail.
        // The message is the caller's prefix plus that text, and "out" is not returned.
        QTest::newRow("error text fails") << "/bin/sh" << "echo out; echo oops >&2" << "" << "Unexpected: tool: oops\n";
        // exec replaces the shell with sleep, so stopping the started process stops the sleep
        // itself and leaves no child holding the output open. What was printed before the limit is
        // still the answer, without an error.
        QTest::newRow("hung tool stopped at its limit") << "/bin/sh" << "echo partial; exec sleep 120" << "partial\n" << "";
        // A program that cannot be started counts as no output, not as a failure.
        QTest::newRow("missing tool answers nothing") << "/nonexistent/tool" << "" << "" << "";
    }

    void systemToolRunsBesideTheEventLoop()
    {
        QFETCH(QString, program);
        QFETCH(QString, script);
        QFETCH(QString, output);
        QFETCH(QString, failure);
        // The counter rises only while the event loop runs, so it tells waiting beside the loop
        // from blocking it.
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, &ticker, [&ticks] { ++ticks; });
        ticker.start(10);
        QElapsedTimer clock;
        clock.start();
        QString answer;
        QString error;
        QCoro::waitFor(capture(PlatformHelper::runTool(program, {QStringLiteral("-c"), script},
                                                       QStringLiteral("Unexpected: tool: "), std::chrono::milliseconds(1500)),
                               answer, error));
        QCOMPARE(answer, output);
        QCOMPARE(error, failure);
        // Far below the hung tool's own two minutes.
        QVERIFY2(clock.elapsed() < 60000, qPrintable(QString::number(clock.elapsed())));
        // The other rows may end before the timer fires often enough. Here the 1500 ms limit
        // leaves room for about 150 ticks at 10 ms, and asking for more than 10 tolerates a slow
        // machine.
        if (QByteArray(QTest::currentDataTag()) == "hung tool stopped at its limit")
            QVERIFY2(ticks > 10, qPrintable(QString::number(ticks))); // the event loop went on meanwhile
    }
};

KESTROVA_CORE_TEST_MAIN(TestProfile)
#include "tst_profile.moc"
