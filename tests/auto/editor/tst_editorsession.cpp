/*
 * Checks how an editor session begins and ends: opening and importing files, the questions asked
 * before changes are lost, and the recovery copies that outlive a crash. Every test gets a new
 * recovery directory, scripted dialogs and pickers, and a controller from startRun(); calling
 * startRun() again within a test stands for the next program run. Answers are queued in the
 * scripted ports before the call that asks, and the shown dialogs and files on disk are inspected
 * afterwards. One test starts this same executable as a child, which main() turns into a recovery
 * writer instead of a test run.
 */
#include "kestrovatest.h"
#include "kestrovaprogramtest.h"

#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "editor/editorcontroller.h"
#include "editor/recoverystore.h"
#include "files/filehelper.h"
#include "files/scriptedfilepickerport.h"
#include "i18n/apptranslations.h"
#include "misc/mischelper.h"
#include "misc/scripteddialogport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>

using namespace kestrova;
using namespace std::chrono_literals;

// Lets the scripted answer be a test data column. The macro has to stand at global scope and
// before the first use of the type in addColumn or QFETCH.
Q_DECLARE_METATYPE(ScriptedDialogPort::Answer)

namespace {

using Answer = ScriptedDialogPort::Answer;

// Delay handed to the recovery store before it writes a copy: short to keep the waits brief, yet a
// check made straight after typing still comes before the write.
constexpr auto shortDelay = 50ms;
const char *writerOption = "--write-recovery-copy-and-wait";

// The child's part of the crash test: keeps a copy in `directory`, says so, and waits to be killed.
int writeRecoveryCopyAndWait(const QString &directory)
{
    RecoveryStore store(directory);
    // The store asks this function for the content to keep; the crash test later expects exactly
    // this object back as compact JSON.
    store.setSnapshot([] { return std::optional<Json>(Json{{"text", "typed before the crash"}}); });
    store.setDocumentPath(QStringLiteral("/documents/speech.kvud"));
    // On failure the child ends without printing, which the parent notices as a process that is no
    // longer running.
    if (!store.writeNow())
        return 1;
    std::fputs("written\n", stdout);
    // Output to a pipe is buffered and this process does not exit by itself, so without the flush
    // the parent would wait for a line that never comes.
    std::fflush(stdout);
    // Keeps the store alive on this stack frame until the process is killed, so its destructor
    // gets no chance to tidy the copy away.
    return QCoreApplication::exec();
}

} // namespace

class TestEditorSession : public QObject
{
    Q_OBJECT

    QTemporaryDir _data;
    // Shared by all tests, unlike the recovery directory; files written under the same name
    // replace each other.
    QTemporaryDir _files;
    std::unique_ptr<QTemporaryDir> _recovery;
    std::unique_ptr<ScriptedPorts> _ports;
    // This pointer and the next point into _ports and are valid only between init() and cleanup().
    ScriptedDialogPort *_dialogs = nullptr;
    ScriptedFilePickerPort *_pickers = nullptr;
    std::unique_ptr<EditorController> _editor;

    // Returns the path of a file holding exactly these bytes. A short write aborts the whole run,
    // since a test on a damaged input would prove nothing. The file is closed when the function
    // returns, so the caller can open it at once.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = _files.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // A saved native document of one script reading "Saved text".
    QString nativeFile()
    {
        UniversalDocument document = UniversalDocument::empty(Properties::settingsDefaults());
        document.addScript(dumpJsonQ(Json::array({Json{{"insert", "Saved text\n"}}})), QStringLiteral("Speech"));
        document.setActiveScriptIndex(0);
        return writeFile(QStringLiteral("speech.kvud"), QByteArray::fromStdString(dumpJson(document.toJson())));
    }

    // A controller as a new run makes it, keeping its copies in the test's recovery directory.
    void startRun()
    {
        // The new controller is built before the assignment destroys the former one. Nothing is
        // saved or discarded on the way, so a copy the former run wrote stays in the directory.
        _editor = std::make_unique<EditorController>();
        _editor->setRecoveryStore(std::make_unique<RecoveryStore>(_recovery->path(), shortDelay));
    }

    // Requires an active document; tests that expect none check activeDocument() instead.
    QTextDocument *text() const { return _editor->activeDocument()->script(0).document(); }

    // Edits through a cursor on the document itself, so the change takes part in the undo history
    // and the dirty state without any editor widget.
    void type(const QString &typed)
    {
        QTextCursor cursor(text());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(typed);
    }

    // Lists the directory anew on each call, so it reflects what is on disk and not what the store
    // believes.
    QStringList copies() const
    {
        return QDir(_recovery->path()).entryList(QStringList(QStringLiteral("*.recovery")), QDir::Files);
    }

    // Leaves out snackbars of other types, so a success message does not count as a failure.
    QStringList errors() const
    {
        QStringList texts;
        for (const auto &snackbar : _dialogs->snackbars) {
            if (snackbar.type == MiscHelperSnackbarTypes::error)
                texts.append(snackbar.message);
        }
        return texts;
    }

private Q_SLOTS:
    void initTestCase()
    {
        startHeadlessProgram(_data.path());
    }

    // The ports are in place before the controller is made, and the recovery directory before the
    // store that writes into it.
    void init()
    {
        _recovery = std::make_unique<QTemporaryDir>();
        _ports = std::make_unique<ScriptedPorts>();
        _dialogs = &_ports->dialogs;
        _pickers = &_ports->pickers;
        startRun();
    }

    // The controller goes first, while its ports and recovery directory still exist; the last
    // reset deletes the directory with any copy left in it.
    void cleanup()
    {
        _editor.reset();
        _ports.reset();
        _recovery.reset();
    }

    void aFileByPathOpensOrIsImported_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("keepsPath");
        QTest::addColumn<QString>("text");
        // An empty name stands for the file made by nativeFile(). It is the one row that keeps its
        // path: an imported document has none, so a later save cannot overwrite the source with
        // another format.
        QTest::newRow("native") << "" << QByteArray() << true << "Saved text";
        QTest::newRow("plain text") << "notes.txt" << QByteArray("Line one\nLine two") << false
                                    << "Line one\nLine two";
        QTest::newRow("rtf") << "notes.rtf" << QByteArray("{\\rtf1\\ansi Hello RTF\\par}") << false << "Hello RTF";
    }

    void aFileByPathOpensOrIsImported()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, keepsPath);
        QFETCH(QString, text);
        const QString path = name.isEmpty() ? nativeFile() : writeFile(name, bytes);
        QCoro::waitFor(_editor->openDocumentFile(path));
        QVERIFY(_editor->activeDocument());
        QCOMPARE(_editor->activeDocumentPath(), keepsPath ? std::optional(path) : std::nullopt);
        // The column variable hides the member function of the same name, hence this->. Trimming
        // drops the line end that closes a script, such as the one after "Saved text".
        QCOMPARE(this->text()->toPlainText().trimmed(), text);
        QVERIFY(!_editor->activeDocumentDirty());
        QVERIFY(errors().isEmpty());
    }

    void aBadFileShowsTheFailureAndLeavesTheEditorEmpty_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // An empty name stands for a path at which no file was written.
        QTest::newRow("missing") << "" << QByteArray();
        // The JSON breaks off before its closing brace, so it fails in the parser and not through
        // a wrong field.
        QTest::newRow("not a document") << "broken.kvud" << QByteArray("{\"scripts\": 7");
        QTest::newRow("not a Word file") << "broken.docx" << QByteArray("plain bytes");
    }

    void aBadFileShowsTheFailureAndLeavesTheEditorEmpty()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString path = name.isEmpty() ? _files.filePath(QStringLiteral("nowhere.kvud")) : writeFile(name, bytes);
        QCoro::waitFor(_editor->openDocumentFile(path));
        QVERIFY(!_editor->activeDocument());
        // Comparing the whole list also shows that the failure is reported once and not by several
        // layers.
        QCOMPARE(errors(), QStringList{"Error while loading the document"});
    }

    void openingAFileOverUnsavedChangesAsksFirst()
    {
        QCoro::waitFor(_editor->newDocument());
        type(QStringLiteral("draft"));
        // No answer is queued for the question, and the draft has to survive that.
        QCoro::waitFor(_editor->openDocumentFile(nativeFile()));
        QCOMPARE(_dialogs->shown.size(), 1);
        QCOMPARE(_dialogs->shown.first().text, QStringLiteral("Your changes will not be saved, continue opening document?"));
        QCOMPARE(text()->toPlainText(), QStringLiteral("draft"));
    }

    void quittingWithUnsavedChangesAsks_data()
    {
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<std::optional<QString>>("saveLocation");
        QTest::addColumn<bool>("mayQuit");
        QTest::addColumn<bool>("saved");
        QTest::newRow("clean: no question") << false << Answer() << std::optional<QString>() << true << false;
        QTest::newRow("cancel") << true << ScriptedDialogPort::dismiss() << std::optional<QString>() << false << false;
        // Action 0 is the "Don't Save" button, the first in the list of buttons checked below.
        QTest::newRow("don't save") << true << ScriptedDialogPort::pressAction(0) << std::optional<QString>() << true
                                    << false;
        QTest::newRow("save") << true << ScriptedDialogPort::pressConfirm() << std::optional<QString>("quit.kvud")
                              << true << true;
        QTest::newRow("save, then no file chosen") << true << ScriptedDialogPort::pressConfirm()
                                                   << std::optional<QString>() << false << false;
    }

    // Each row queues one dialog answer and one picker result, asks to quit, and then checks the
    // verdict, the saved file, the recovery copy and the text. For "save, then no file chosen" the
    // Save button is pressed but the picker gives nothing, so quitting is refused and the copy
    // stays.
    void quittingWithUnsavedChangesAsks()
    {
        QFETCH(bool, dirty);
        QFETCH(Answer, answer);
        QFETCH(std::optional<QString>, saveLocation);
        QFETCH(bool, mayQuit);
        QFETCH(bool, saved);
        QCoro::waitFor(_editor->newDocument());
        if (dirty) {
            type(QStringLiteral("draft"));
            // Writes the copy at once instead of waiting for the delay, so every dirty row starts
            // with exactly one.
            QVERIFY(_editor->recoveryStore().writeNow());
            QCOMPARE(copies().size(), 1);
        }
        // Queued for the clean row too, where it goes unused because no dialog may appear.
        _dialogs->answers.append(answer);
        const QString location = saveLocation ? _files.filePath(*saveLocation) : QString();
        // An empty optional plays a picker closed without a choice.
        _pickers->pickedLocations.append(saveLocation ? std::optional(location) : std::nullopt);

        QCOMPARE(QCoro::waitFor(_editor->confirmQuit()), mayQuit);
        if (dirty) {
            QCOMPARE(_dialogs->shown.first().text,
                     QStringLiteral("The document has unsaved changes. Save them before closing?"));
            QCOMPARE(_dialogs->shown.first().buttons, (QStringList{"Don't Save", "Cancel", "Save"}));
        } else {
            QVERIFY(_dialogs->shown.isEmpty());
        }
        // Without a save location the path is an empty string, for which exists() gives false, as
        // those rows expect.
        QCOMPARE(QFileInfo::exists(location), saved);
        // Kept while the program runs on with the changes; gone once they are saved or given up.
        QCOMPARE(copies().size(), dirty && !mayQuit ? 1 : 0);
        // confirmQuit() only decides; the document stays open with its text even when quitting is
        // allowed.
        QCOMPARE(text()->toPlainText(), dirty ? QStringLiteral("draft") : QString());
    }

    void anEditIsCopiedAfterTheDelayAndSavingRemovesTheCopy()
    {
        QCoro::waitFor(_editor->openDocumentFile(nativeFile()));
        // Connected before typing, so the signal cannot be missed.
        QSignalSpy written(&_editor->recoveryStore(), &RecoveryStore::written);
        type(QStringLiteral(" and more"));
        // The event loop has not run since the edit, so the delayed write cannot have happened
        // yet.
        QVERIFY(copies().isEmpty());
        QVERIFY(written.wait(5000));
        QCOMPARE(copies().size(), 1);
        // The signal's first argument is the path of the copy.
        QFile copy(written.first().first().toString());
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QVERIFY(copy.readAll().contains("Saved text and more"));
        copy.close();

        QCoro::waitFor(_editor->saveDocument());
        QVERIFY(!_editor->activeDocumentDirty());
        QVERIFY(copies().isEmpty());
    }

    void undoingEveryEditRemovesTheCopy()
    {
        QCoro::waitFor(_editor->newDocument());
        type(QStringLiteral("draft"));
        QVERIFY(_editor->recoveryStore().writeNow());
        QCOMPARE(copies().size(), 1);
        text()->undo();
        QVERIFY(!_editor->activeDocumentDirty());
        // The document is clean as soon as the undo is done, but the copy may go a little later,
        // so its removal is polled for.
        QTRY_VERIFY_WITH_TIMEOUT(copies().isEmpty(), 5000);
    }

    void aLeftOverCopyIsOfferedAndRestored()
    {
        const QString path = nativeFile();
        QCoro::waitFor(_editor->openDocumentFile(path));
        type(QStringLiteral(" and more"));
        QVERIFY(_editor->recoveryStore().writeNow());
        // A copy kept by a running program is not offered to another.
        RecoveryStore other(_recovery->path());
        // The first run still owns its copy here, and a second store on the same directory must
        // not see it as left over.
        QVERIFY(other.leftovers().isEmpty());

        // The run ends without saving or discarding, as a crash would.
        startRun();
        // Accepts the offer that the next call makes.
        _dialogs->answers.append(ScriptedDialogPort::answer(true));
        QCoro::waitFor(_editor->offerRecovery());
        QCOMPARE(_dialogs->shown.size(), 1);
        QCOMPARE(_dialogs->shown.first().text,
                 QStringLiteral("Unsaved changes to speech.kvud were kept when the program last ended unexpectedly. "
                                "Restore them?"));
        QCOMPARE(text()->toPlainText(), QStringLiteral("Saved text and more"));
        QVERIFY(_editor->activeDocumentDirty());
        // The restored document remembers its former file, which is why the save below needs no
        // picked location.
        QCOMPARE(_editor->activeDocumentPath(), std::optional(path));

        // It is this run's copy now: kept while unsaved, gone once saved to the former file.
        QVERIFY(other.leftovers().isEmpty());
        QCOMPARE(copies().size(), 1);
        QCoro::waitFor(_editor->saveDocument());
        QVERIFY(copies().isEmpty());
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().contains("Saved text and more"));
    }

    void aDeclinedCopyIsRemoved()
    {
        QCoro::waitFor(_editor->newDocument());
        type(QStringLiteral("draft"));
        QVERIFY(_editor->recoveryStore().writeNow());
        startRun();
        // With no answer queued the offer counts as declined: nothing is opened, and the copy is
        // deleted so that it is not offered again.
        QCoro::waitFor(_editor->offerRecovery());
        QCOMPARE(_dialogs->shown.size(), 1);
        QCOMPARE(_dialogs->shown.first().text,
                 QStringLiteral("Unsaved changes to a new document were kept when the program last ended "
                                "unexpectedly. Restore them?"));
        QVERIFY(!_editor->activeDocument());
        QVERIFY(copies().isEmpty());
    }

    void aCopyOutlivesAKilledProgram()
    {
        QProcess writer;
        // Starts this executable again with the writer option and the directory, which makes the
        // three arguments main() looks for.
        writer.start(QCoreApplication::applicationFilePath(),
                     {QString::fromLatin1(writerOption), _recovery->path()});
        QVERIFY(writer.waitForStarted(10000));
        // Also stops waiting when the child has ended, so a failed write shows at once as a wrong
        // line below and not as a long timeout.
        QTRY_VERIFY_WITH_TIMEOUT(writer.canReadLine() || writer.state() == QProcess::NotRunning, 20000);
        QCOMPARE(writer.readLine(), QByteArray("written\n"));
        RecoveryStore store(_recovery->path());
        QVERIFY(store.leftovers().isEmpty()); // alive: its copy is its own

        writer.kill(); // SIGKILL: nothing runs on the way out
        QVERIFY(writer.waitForFinished(10000));
        // The same store that found nothing a moment ago now finds the copy, because its owner is
        // dead.
        const QList<RecoveryStore::Copy> left = store.leftovers();
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.first().documentPath, std::optional<QString>("/documents/speech.kvud"));
        QCOMPARE(left.first().document, QStringLiteral("{\"text\":\"typed before the crash\"}"));
    }
};

// Written out instead of using the usual test macro, because the child mode has to branch off
// before any test runs.
int main(int argc, char *argv[])
{
    // Has to be set before the application object is made, which loads the platform plugin; a
    // platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Any other argument list goes on to the test runner, so its usual options still work.
    if (argc == 3 && qstrcmp(argv[1], writerOption) == 0)
        return writeRecoveryCopyAndWait(QString::fromLocal8Bit(argv[2]));
    TestEditorSession test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_editorsession.moc"
