/*
 * Runs a host service in this process and a Python script as a child process that is given the
 * host's id, then checks the JSON the script prints, the host's connection list and its log. The
 * document has non-ASCII letters, so its text has to survive UTF-8 over the link and through the
 * script's output.
 */
#include "kestrovatest.h"
#include "remotefixture.h"

#include <QProcess>

using namespace kestrova;

// The host against a controller we did not write: Python's websockets library.
class TestRemotePeer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pythonControllerPairsAndFetchesTheDocument()
    {
        const QString python = QStringLiteral("/usr/bin/python3");
        // QProcess::execute() gives a negative value when the interpreter cannot start, so one
        // test for non-zero covers a missing Python and a missing module.
        if (QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import websockets")}) != 0)
            QSKIP("/usr/bin/python3 with the websockets module (python3-websockets) is not installed");

        RemoteFixture fixture;
        auto host = fixture.makeService();
        auto editor = std::make_unique<FakeEditorPort>();
        editor->document = {QStringLiteral("{\"name\":\"Grüße\"}"), 4};
        host->setEditorPort(std::move(editor));
        const QString hostId = RemoteFixture::activate(*host);
        QVERIFY(!hostId.isEmpty());

        QProcess peer;
        peer.start(python, {QStringLiteral(KESTROVA_TEST_DATA_DIR "/websocketpeer.py"), hostId});
        QVERIFY(peer.waitForStarted());
        // This wait keeps the event loop running, so the host on this thread can answer the
        // script. A blocking waitForFinished() would not.
        QTRY_VERIFY_WITH_TIMEOUT(peer.state() == QProcess::NotRunning, 40000);
        QVERIFY2(peer.exitCode() == 0, peer.readAllStandardError().constData());

        const Json result = parseJson(QString::fromUtf8(peer.readAllStandardOutput()).trimmed());
        QCOMPARE(result["request"], Json({{"action", "Action_ClientInfoRequest"}, {"payload", Json::object()}}));
        QCOMPARE(result["response"]["action"], Json("Action_DocumentResponse"));
        QCOMPARE(result["response"]["payload"]["jsonDocument"], Json("{\"name\":\"Grüße\"}"));
        QCOMPARE(result["response"]["payload"]["editorCursorOffset"], Json(4));
        QTRY_COMPARE_WITH_TIMEOUT(host->serverConnections().size(), 0, 15000);
        QVERIFY(fixture.log.text().contains(QStringLiteral("instanceId\":\"python-peer\"")));
    }
};

KESTROVA_CORE_TEST_MAIN(TestRemotePeer)
#include "tst_remotepeer.moc"
