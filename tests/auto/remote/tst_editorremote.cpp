/*
 * Tests the editor over a link between two services in one process: fetching the host's document,
 * and receiving one from a controller and saving it back. The program, the editor and _device are
 * set up once and shared by the tests, while _peer is made anew in each test that needs a link and
 * plays either host or controller. What travels over the link arrives later through the event
 * loop, so those results are polled for. cleanup breaks the link and clears the messages between
 * tests.
 */
#include "kestrovaprogramtest.h"
#include "kestrovatest.h"
#include "remotefixture.h"

#include "app/approutes.h"
#include "document/universaldocument.h"
#include "editor/editorbinding.h"
#include "editor/editorcontroller.h"
#include "files/filehelper.h"
#include "properties/properties.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

using namespace kestrova;

namespace {

// Milliseconds. The waiting macros return as soon as their condition holds, so the full time is
// spent only on failure.
constexpr int linkTimeout = 15000;

// The script's content is a JSON list with one insert that ends in a newline: "Hello" becomes
// [{"insert":"Hello\n"}].
QString documentText(const QString &scriptName, const QString &text)
{
    UniversalDocument document = UniversalDocument::empty(Properties::settingsDefaults());
    document.addScript(dumpJsonQ(Json::array({Json{{"insert", toStd(text + u'\n')}}})), scriptName);
    document.setActiveScriptIndex(0);
    return dumpJsonQ(document.toJson());
}

// A file that cannot be opened reads as empty, so a polled contains() is simply false until the
// file is there.
QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The editor's side of the link, with this device's link registered as the program registers it
// and a second device's link in the same process on loopback.
class TestEditorRemote : public QObject
{
    Q_OBJECT

    QTemporaryDir _data;
    QTemporaryDir _files;
    std::unique_ptr<RemoteFixture> _fixture;
    // Not owned here: the registry takes the service in initTestCase and put returns this pointer.
    RemoteManagerService *_device = nullptr;
    std::unique_ptr<RemoteManagerService> _peer;

    EditorController &editor() { return ControllerRegistry::instance().find<EditorController>(); }

    // Tests compare the whole list, so an unexpected extra message of the same type fails them
    // too.
    QStringList snackbars(MiscHelperSnackbarTypes type) const
    {
        QStringList texts;
        for (const auto &snackbar : _fixture->dialogs.snackbars) {
            if (snackbar.type == type)
                texts.append(snackbar.message);
        }
        return texts;
    }

    // This device connected to the peer as its host.
    void connectToPeer(std::optional<QString> hostDocument)
    {
        _peer = _fixture->makeService(ProfileModes::main);
        auto port = std::make_unique<FakeEditorPort>();
        // Script the document before the port is moved into the peer, as the pointer is empty
        // afterwards. A nullopt document stands for a host with nothing open.
        port->document = {hostDocument, 5};
        _peer->setEditorPort(std::move(port));
        const QString hostId = RemoteFixture::activate(*_peer);
        QCOMPARE(RemoteFixture::connect(*_device, hostId), std::nullopt);
    }

private Q_SLOTS:
    // The device's link has to be in the registry before the editor's dependencies are set up, and
    // the fixture comes after program start so that its dialog port is the one in place.
    void initTestCase()
    {
        startHeadlessProgram(_data.path());
        _fixture = std::make_unique<RemoteFixture>();
        _device = ControllerRegistry::instance().put(_fixture->makeService(ProfileModes::main));
        EditorBinding::dependencies(AppRoutes::editor);
    }

    // Ends both roles, since a test may have used _device as client or as host. Objects given to
    // deleteLater would otherwise wait for an event loop, so they are deleted here and do not
    // reach into the next test.
    void cleanup()
    {
        _device->disconnectClient();
        _device->deactivateServer();
        _peer.reset();
        _fixture->dialogs.snackbars.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void withoutAHostTheHostsDocumentIsRefused()
    {
        run(editor().openHostDocument());
        QCOMPARE(snackbars(MiscHelperSnackbarTypes::error),
                 QStringList(QStringLiteral("This Device is not connected to any Host")));
    }

    void theHostsDocumentOpensUnsaved()
    {
        connectToPeer(documentText(QStringLiteral("From the host"), QStringLiteral("Good evening")));
        run(editor().openHostDocument());
        // The run can end before the document has arrived, and until then there may be no active
        // document, hence the null check first.
        QTRY_VERIFY_WITH_TIMEOUT(editor().activeDocument()
                                     && editor().activeDocument()->script(0).name() == QStringLiteral("From the host"),
                                 linkTimeout);
        QCOMPARE(editor().activeDocumentPath(), std::nullopt);
        QVERIFY(!editor().activeDocumentDirty());
        // The listener serves a single request and must be gone once the document has opened.
        QVERIFY(!_device->documentListener);
    }

    void aHostWithoutADocumentSaysSo()
    {
        connectToPeer(std::nullopt);
        run(editor().openHostDocument());
        QTRY_COMPARE_WITH_TIMEOUT(snackbars(MiscHelperSnackbarTypes::error),
                                  QStringList(QStringLiteral("There is no opened Document on the Host Device")),
                                  linkTimeout);
    }

    void aDocumentSentByAControllerOpensHereAndIsSavedBack()
    {
        const QString hostId = RemoteFixture::activate(*_device);
        _peer = _fixture->makeService(ProfileModes::remote);
        QCOMPARE(RemoteFixture::connect(*_peer, hostId), std::nullopt);
        const QString controllersFile = _files.filePath(QStringLiteral("speech.kvud"));
        QFile file(controllersFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(documentText(QStringLiteral("Sent"), QStringLiteral("Hello")).toUtf8());
        file.close();

        // The outer optional tells whether an answer came, the inner one holds its error text. A
        // plain optional could not tell success from no answer yet.
        std::optional<std::optional<QString>> answer;
        _peer->remoteSendDocumentListener = [&answer](std::optional<QString> error) { answer = error; };
        // The controller can finish connecting before the host lists the connection, so wait for
        // the host's side before sending.
        QTRY_COMPARE_WITH_TIMEOUT(_device->serverConnections().size(), 1, linkTimeout);
        // No error here means only that the request was sent; whether the host opened the document
        // comes later through the listener.
        QCOMPARE(_peer->clientRemoteSendDocumentRequest(FileHelper::readFileToPayload(controllersFile)), std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), linkTimeout);
        QCOMPARE(*answer, std::nullopt);
        QCOMPARE(editor().activeDocument()->script(0).name(), QStringLiteral("Sent"));
        // remotePath names the file on the controller's side, remoteCachePath the host's own copy.
        // Saving must write both.
        QCOMPARE(editor().remotePath(), std::optional<QString>(controllersFile));
        const QString cachePath = editor().remoteCachePath().value_or(QString());
        QVERIFY(cachePath.startsWith(editor().cacheRemoteDirectory()));

        QTextCursor cursor(editor().activeDocument()->script(0).document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("Edited on the host"));
        run(editor().saveDocument());
        // The controller's file is written by the peer after the text has travelled back over the
        // link, so it is polled for; the cached copy is checked after that.
        QTRY_VERIFY_WITH_TIMEOUT(fileContent(controllersFile).contains("Edited on the host"), linkTimeout);
        QVERIFY(fileContent(cachePath).contains("Edited on the host"));

        // Sent again under the same name: the file just written is the one kept, and saved back.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(documentText(QStringLiteral("Sent again"), QStringLiteral("Hello")).toUtf8());
        file.close();
        // Without the reset the wait below would end at once on the first answer.
        answer.reset();
        QCOMPARE(_peer->clientRemoteSendDocumentRequest(FileHelper::readFileToPayload(controllersFile)), std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), linkTimeout);
        QCOMPARE(*answer, std::nullopt);
        QCOMPARE(editor().activeDocument()->script(0).name(), QStringLiteral("Sent again"));
        const QString secondCachePath = editor().remoteCachePath().value_or(QString());
        QVERIFY2(fileContent(secondCachePath).contains("Sent again"), qPrintable(secondCachePath));
        // At most one cached copy may remain: either the first file is gone or the second document
        // took over its path.
        QVERIFY(!QFile::exists(cachePath) || cachePath == secondCachePath);
    }
};

KESTROVA_CORE_TEST_MAIN(TestEditorRemote)
#include "tst_editorremote.moc"
