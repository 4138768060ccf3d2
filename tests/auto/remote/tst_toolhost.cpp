/*
 * Starts the command-line tool as a separate process in its host mode and judges it from outside,
 * by its exit status, its output streams and its answers to a Python peer. Wrong arguments have to
 * end it with one line of error text. A good start prints three lines, whose first gives the
 * address that the peer connects to. The peer reports what it saw as one JSON object, and a
 * SIGTERM then has to end the host cleanly.
 */
#include "kestrovatest.h"

#include "common/json.h"
#include "remote/remotelinkconfig.h"

#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

using namespace kestrova;

// The headless host as a kiosk rig runs it, driven by a controller we did not write.
class TestToolHost : public QObject
{
    Q_OBJECT

private:
    // The directories belong to the test object, so the hosts started here share them, and they
    // are removed when the object is destroyed.
    QTemporaryDir _dataDir;
    QTemporaryDir _runtimeDir;

    // The QVERIFY at the end returns from this helper only, so a caller carries on after a failed
    // start and runs into its own checks.
    void startHost(QProcess &host, const QStringList &args)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KESTROVA_DATA_DIR"), _dataDir.path());
        // Qt warns on standard error without one; the temporary directory is private to the user.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), _runtimeDir.path());
        host.setProcessEnvironment(environment);
        host.start(QStringLiteral(KESTROVA_TOOL), QStringList{QStringLiteral("host")} + args);
        QVERIFY(host.waitForStarted());
    }

private Q_SLOTS:
    // Leaving out the address, giving a word for it, giving port 0 and naming a document that does
    // not exist are all usage errors with the same status.
    void usageErrorsExitWithStatusTwo_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no address") << QStringList();
        QTest::newRow("bad address") << QStringList{QStringLiteral("--address"), QStringLiteral("host")};
        QTest::newRow("bad port") << QStringList{QStringLiteral("--address"), QStringLiteral("127.0.0.1"),
                                                 QStringLiteral("--port"), QStringLiteral("0")};
        QTest::newRow("missing document")
            << QStringList{QStringLiteral("--address"), QStringLiteral("127.0.0.1"), QStringLiteral("--document"),
                           _dataDir.filePath(QStringLiteral("none.kvud"))};
    }
    void usageErrorsExitWithStatusTwo()
    {
        QFETCH(QStringList, args);
        QProcess host;
        startHost(host, args);
        QVERIFY(host.waitForFinished(30000));
        QCOMPARE(host.exitCode(), 2);
        QCOMPARE(host.readAllStandardOutput(), QByteArray());
        // Exactly one line is allowed, so a stray warning next to the message fails the test too.
        QCOMPARE(host.readAllStandardError().count('\n'), 1);
    }

    void pythonControllerDrivesTheHost()
    {
        const QString python = QStringLiteral("/usr/bin/python3");
        // QProcess::execute gives a negative number when the interpreter cannot be started or
        // crashes, so a missing Python skips the test just as a missing module does.
        if (QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import websockets")}) != 0)
            QSKIP("/usr/bin/python3 with the websockets module (python3-websockets) is not installed");

        RemoteLinkConfig ports;
        ports.useFreePorts(QHostAddress::LocalHost, 1);
        const QString port = QString::number(ports.firstPort);
        QProcess host;
        startHost(host, {QStringLiteral("--address"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"), port,
                         QStringLiteral("--document"), QStringLiteral(KESTROVA_TEST_DATA_DIR "/hostdocument.kvud")});
        // The wait also ends when the host exits. A failed start then shows up at once in the next
        // check, with the host's error text, and does not use up the full minute.
        QTRY_VERIFY_WITH_TIMEOUT(host.canReadLine() || host.state() == QProcess::NotRunning, 60000);
        const QString hostId = QString::fromUtf8(host.readLine()).trimmed();
        QVERIFY2(hostId == QStringLiteral("127.0.0.1:") + port, host.readAllStandardError().constData());
        QTRY_VERIFY_WITH_TIMEOUT(host.canReadLine(), 10000);
        // The second line is the part of the id behind its last colon, which is the bare port.
        QCOMPARE(QString::fromUtf8(host.readLine()).trimmed(), hostId.section(u':', -1));
        QTRY_VERIFY_WITH_TIMEOUT(host.canReadLine(), 10000);
        QVERIFY(QString::fromUtf8(host.readLine()).startsWith(QStringLiteral("web: http://") + hostId + "/?token="));

        QProcess peer;
        peer.start(python, {QStringLiteral(KESTROVA_TEST_DATA_DIR "/hostpeer.py"), hostId});
        QVERIFY(peer.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(peer.state() == QProcess::NotRunning, 90000);
        QVERIFY2(peer.exitCode() == 0, peer.readAllStandardError().constData());
        const Json result = parseJson(QString::fromUtf8(peer.readAllStandardOutput()).trimmed());
        QCOMPARE(result["request"]["action"], Json("Action_ClientInfoRequest"));
        QCOMPARE(result["scripts"], Json(2));
        QCOMPARE(result["dimension"], Json::array({1920.0, 1080.0}));
        QVERIFY(result["lines"].get<int>() > 0);
        const Json toggled = result["pauseToggled"];
        // The pair holds the pause flag before and after a toggle. With [true, false], the flag
        // reported after the refusal has to be true again.
        QCOMPARE(toggled[1], Json(!toggled[0].get<bool>()));
        QCOMPARE(result["refusal"], Json("tooManyLines"));
        QCOMPARE(result["pausedAfterRefusal"], toggled[0]);
        QCOMPARE(result["aliveAfterGarbage"], Json(true));

        ::kill(pid_t(host.processId()), SIGTERM);
        // By default SIGTERM kills a process, which QProcess reports as a crash. A normal exit
        // with status 0 shows that the host handles the signal and shuts down by itself.
        QVERIFY(host.waitForFinished(30000));
        QCOMPARE(host.exitStatus(), QProcess::NormalExit);
        QCOMPARE(host.exitCode(), 0);
        // The three start lines have been read by now, so nothing else may have gone to standard
        // output. Log lines such as the one checked next belong on standard error.
        QCOMPARE(host.readAllStandardOutput(), QByteArray());
        QVERIFY(host.readAllStandardError().contains("SERVER: onOpen"));
    }
};

// The test itself needs an event loop and processes but no window, so it runs without a display.
QTEST_GUILESS_MAIN(TestToolHost)
#include "tst_toolhost.moc"
