/*
 * Runs the editor against a second service in the same process and checks what crosses the link
 * after a save and after starting the prompter remotely. One fixture and one registered device
 * service last for the whole run, while the second service is made inside each test and dropped in
 * cleanup(). The first test makes the device the host and watches a controller's file on disk. The
 * second swaps the roles, so the device is the client and the other service supplies the document.
 * Results arrive through the event loop, so the tests poll for them instead of reading them
 * straight after a call.
 */
#include "kestrovaprogramtest.h"
#include "kestrovatest.h"
#include "remote/remotefixture.h"

#include "app/approutes.h"
#include "app/navigationport.h"
#include "document/universaldocument.h"
#include "editor/editorbinding.h"
#include "editor/editorcontroller.h"
#include "properties/properties.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

using namespace kestrova;

namespace {

// Upper bound in milliseconds for one step over the link; the polling macros go on as soon as
// their condition holds, so a passing run does not spend it.
constexpr int linkTimeout = 15000;
// Loopback answers within milliseconds; a save-back that is to stay away gets this long.
constexpr int quietWait = 1000;

// A file that cannot be opened reads as empty, so a poll on its content tries again instead of
// failing.
QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The editor's flows over a real link on loopback, this device's link registered as the program
// registers it and a second device's link in the same process.
class TestEditorLinkFlows : public QObject
{
    Q_OBJECT

    QTemporaryDir _data;
    // Holds both the file the controller sends and the locations the host saves to, so an unwanted
    // write to the sent file shows up as changed bytes.
    QTemporaryDir _files;
    std::unique_ptr<RemoteFixture> _fixture;
    RemoteManagerService *_device = nullptr;
    // Declared after the fixture that makes it, so it is also destroyed before the fixture if a
    // test leaves it set.
    std::unique_ptr<RemoteManagerService> _controller;
    ScriptedFilePickerPort _pickers;

    EditorController &editor() { return ControllerRegistry::instance().find<EditorController>(); }

private Q_SLOTS:
    // The device service is in the registry before the editor's dependencies are set up, and
    // editor() is used only after both.
    void initTestCase()
    {
        startHeadlessProgram(_data.path());
        _fixture = std::make_unique<RemoteFixture>();
        FileHelper::setPickerPort(&_pickers);
        _device = ControllerRegistry::instance().put(_fixture->makeService(ProfileModes::main));
        EditorBinding::dependencies(AppRoutes::editor);
    }

    // The port is a member of this object, so the global pointer to it is cleared before the
    // object goes away.
    void cleanupTestCase() { FileHelper::setPickerPort(nullptr); }

    // Runs after each data row too. The device is a host in one test and a client in the other, so
    // both directions are shut down. Deferred deletions are delivered here by hand, so objects
    // from one row do not linger into the next.
    void cleanup()
    {
        _controller.reset();
        _device->disconnectClient();
        _device->deactivateServer();
        NavigationPort::instance().reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A file a controller sent, saved on the host: only a native file saved to its own cache file
    // goes back, so the controller's file never receives another format or the presenter's copy.
    void onlyTheSentFormatGoesBack_data()
    {
        QTest::addColumn<QString>("sentName");
        QTest::addColumn<QString>("saveAs"); // empty: Save
        QTest::addColumn<bool>("sentBack");
        QTest::newRow("native, saved") << "speech.kvud" << "" << true;
        // The bytes are the same native JSON as for speech.kvud, so this row shows that the
        // extension does not decide whether the save goes back.
        QTest::newRow("native under another name, saved") << "speech.json" << "" << true;
        QTest::newRow("native, saved as another name") << "speech.kvud" << "copy.kvud" << false;
        // An import has no path of its own, so even a plain Save asks for a location; the name in
        // this column answers that question.
        QTest::newRow("imported RTF, saved") << "notes.rtf" << "from-rtf.kvud" << false;
        QTest::newRow("imported text, saved") << "notes.txt" << "from-txt.kvud" << false;
    }

    void onlyTheSentFormatGoesBack()
    {
        QFETCH(QString, sentName);
        QFETCH(QString, saveAs);
        QFETCH(bool, sentBack);
        const QString hostId = RemoteFixture::activate(*_device);
        _controller = _fixture->makeService(ProfileModes::remote);
        // The returned optional carries an error, so an empty one means the connection was
        // accepted.
        QCOMPARE(RemoteFixture::connect(*_controller, hostId), std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(_device->serverConnections().size(), 1, linkTimeout);
        _fixture->dialogs.shown.clear();

        const QString controllersFile = _files.filePath(sentName);
        QByteArray sent = "Hello\n";
        // Only the two import suffixes get foreign bytes; every other name, .json included, gets a
        // serialised native document.
        if (!sentName.endsWith(QLatin1String(".rtf")) && !sentName.endsWith(QLatin1String(".txt"))) {
            UniversalDocument document = UniversalDocument::empty(Properties::settingsDefaults());
            document.addScript(QStringLiteral("[{\"insert\":\"Hello\\n\"}]"));
            sent = QByteArray::fromStdString(dumpJson(document.toJson()));
            document.close();
        } else if (sentName.endsWith(QLatin1String(".rtf"))) {
            sent = "{\\rtf1\\ansi Hello\\par}";
        }
        QFile file(controllersFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(sent);
        file.close();

        // The outer optional tells whether an answer came, the inner one holds its error. A
        // successful answer is therefore an engaged outer value with an empty inner one.
        std::optional<std::optional<QString>> answer;
        // Set before the request goes out, so the answer cannot arrive unheard.
        _controller->remoteSendDocumentListener = [&answer](std::optional<QString> error) { answer = error; };
        QCOMPARE(_controller->clientRemoteSendDocumentRequest(FileHelper::readFileToPayload(controllersFile)),
                 std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), linkTimeout);
        QCOMPARE(*answer, std::nullopt);

        QTextCursor cursor(editor().activeDocument()->script(0).document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("Edited on the host"));
        if (!saveAs.isEmpty())
            _pickers.pickedLocations.append(_files.filePath(saveAs));
        // Save As runs only for the native file with a second name. The imports also have a name
        // queued, but without a document path they take the Save branch.
        run(saveAs.isEmpty() || !editor().activeDocumentPath() ? editor().saveDocument()
                                                                 : editor().saveAsDocument());
        QVERIFY(!editor().activeDocumentDirty());
        if (sentBack) {
            // The save on the host finishes before the bytes have travelled back, hence the poll;
            // parsing the file then shows that a whole document with its one script arrived.
            QTRY_VERIFY_WITH_TIMEOUT(fileContent(controllersFile).contains("Edited on the host"), linkTimeout);
            QCOMPARE(UniversalDocument::fromJsonText(fileContent(controllersFile).toStdString()).scriptCount(), 1);
        } else {
            // That nothing happens cannot be polled for, so the test waits a fixed time and then
            // compares the file byte for byte with what was sent.
            QTest::qWait(quietWait);
            QCOMPARE(fileContent(controllersFile), sent);
        }
    }

    // Starting the prompter on the host's document: when the answer comes the progress dialog and
    // every other overlay close first, and the prompter opens only after the pause.
    void thePrompterOnTheHostOpensOverNothingAfterThePause()
    {
        _controller = _fixture->makeService(ProfileModes::main); // here the other device is the host
        auto port = std::make_unique<FakeEditorPort>();
        UniversalDocument document = UniversalDocument::empty(Properties::settingsDefaults());
        document.addScript(QStringLiteral("[{\"insert\":\"On the host\\n\"}]"));
        document.setActiveScriptIndex(0);
        // The port keeps the serialised text, so the document can be closed right after this.
        port->document = {dumpJsonQ(document.toJson()), 0};
        document.close();
        _controller->setEditorPort(std::move(port));
        QCOMPARE(RemoteFixture::connect(*_device, RemoteFixture::activate(*_controller)), std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(_device->clientConnected(), linkTimeout);
        // Zeroed after connecting, so the count of 1 expected below comes from the prompter's
        // answer alone.
        _fixture->dialogs.dialogsClosed = 0;

        run(editor().startPrompterOnHost());
        QVERIFY(_fixture->dialogs.progressVisible);
        QTRY_COMPARE_WITH_TIMEOUT(_fixture->dialogs.dialogsClosed, 1, linkTimeout);
        QVERIFY(!_fixture->dialogs.progressVisible);
        // Halfway through the pause the prompter must still be closed; the poll after it then
        // allows the default five seconds for the route to change.
        QTest::qWait(int(EditorController::hostPrompterDelay.count()) / 2);
        QVERIFY(NavigationPort::instance().currentRoute() != AppRoutes::prompter);
        QTRY_COMPARE(NavigationPort::instance().currentRoute(), AppRoutes::prompter);
        QVERIFY(NavigationPort::instance().arguments().value("universalDocument").toString().contains("On the host"));
    }
};

KESTROVA_CORE_TEST_MAIN(TestEditorLinkFlows)
#include "tst_editorlinkflows.moc"
