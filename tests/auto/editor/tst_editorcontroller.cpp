/*
 * Drives the editor controller without a display through creating, opening, importing, saving and
 * exporting documents, editing their scripts, and handing them to the prompter. File pickers and
 * dialogs are scripted: a test queues the answers first, runs the operation, then inspects the
 * recorded requests and messages. With nothing queued, a picker or dialog behaves as if the user
 * had cancelled. Each test gets fresh ports, settings and an editor, while the program and the
 * temporary directories serve the whole run. Tab selection and navigation may happen only after
 * the event loop has turned, so those checks wait.
 */
#include "kestrovatest.h"
#include "kestrovaprogramtest.h"

#include "app/approutes.h"
#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "app/navigationport.h"
#include "editor/editorcontroller.h"
#include "editor/richtextcontroller.h"
#include "editor/scripttabcontroller.h"
#include "files/filehelper.h"
#include "files/scriptedfilepickerport.h"
#include "formats/docxhelper.h"
#include "i18n/apptranslations.h"
#include "misc/mischelper.h"
#include "misc/scripteddialogport.h"
#include "prompter/promptercontroller.h"

#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

using namespace kestrova;

Q_DECLARE_METATYPE(ScriptedDialogPort::Answer)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<int64_t>)

namespace {

using Answer = ScriptedDialogPort::Answer;

// An unreadable file gives a visible marker instead of empty bytes, so it cannot be mistaken for
// an empty file.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A native document of scripts "S1".."Sn", each holding the line "Text of Sk".
QByteArray nativeDocument(int scripts, std::optional<int64_t> activeScriptIndex)
{
    UniversalDocument document = UniversalDocument::empty(Properties::settingsDefaults());
    for (int k = 1; k <= scripts; ++k) {
        // The content is a list with a single insert operation; its text ends in a newline, which
        // closes the line.
        const QString content = dumpJsonQ(Json::array({Json{{"insert", "Text of S" + std::to_string(k) + "\n"}}}));
        document.addScript(content, QStringLiteral("S%1").arg(k));
    }
    // Stored as given, without regard to the number of scripts. The opening tests use this to
    // write a file with index 7 and only two scripts.
    document.setActiveScriptIndex(activeScriptIndex);
    return QByteArray::fromStdString(dumpJson(document.toJson()));
}

} // namespace

// Holds the fixture shared by the tests: helpers that write and open files, and the scripted ports
// that stand in for the user.
class TestEditorController : public QObject
{
    Q_OBJECT

    QTemporaryDir _data;
    // Outlives the single test, so files from earlier tests may still be here; a test that needs a
    // file writes it itself.
    QTemporaryDir _files;
    // Owns both scripted ports. The two raw pointers below point into it and are set again by init
    // for each test.
    std::unique_ptr<ScriptedPorts> _ports;
    ScriptedDialogPort *_dialogs = nullptr;
    ScriptedFilePickerPort *_pickers = nullptr;
    // Declared after the ports and therefore destroyed before them, matching the order in cleanup.
    std::unique_ptr<EditorController> _editor;

    GlobalController &global() { return ControllerRegistry::instance().find<GlobalController>(); }

    // Writes a file into the shared directory and returns its path; an existing file of that name
    // is replaced. A failed or short write ends the run, since the test would otherwise read
    // incomplete data.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = _files.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Queues the pick before the controller asks for it. If the current document has unsaved
    // changes, the caller must also queue a confirmation first, or the open is dismissed.
    void open(const QString &path)
    {
        _pickers->pickedFiles.append(QStringList(path));
        run(_editor->openDocument());
    }

    // Goes through a real file, so the opened document has a path and starts out clean, unlike one
    // made by newDocument, which has no path.
    void openNative(int scripts, std::optional<int64_t> activeScriptIndex = 0)
    {
        open(writeFile(QStringLiteral("doc.kvud"), nativeDocument(scripts, activeScriptIndex)));
    }

    QStringList scriptNames() const
    {
        QStringList names;
        for (const auto &script : _editor->activeDocument()->scripts())
            names.append(script->name());
        return names;
    }

    // Edits the text document directly, with no view involved. The end position lies before the
    // final newline, so typing " exported" into "Text of S2\n" gives "Text of S2 exported\n".
    void type(int scriptIndex, const QString &text)
    {
        QTextCursor cursor(_editor->activeDocument()->script(scriptIndex).document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
    }

    // Collects only error messages, so notices of other types do not disturb tests that expect no
    // errors.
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
    // Runs once for the class. The registry and the navigation port therefore carry over between
    // tests, and init and cleanup have to put back what tests change in them.
    void initTestCase()
    {
        startHeadlessProgram(_data.path());
    }

    void init()
    {
        _ports = std::make_unique<ScriptedPorts>();
        _dialogs = &_ports->dialogs;
        _pickers = &_ports->pickers;
        // Tests change these shared settings, for instance the cursor sync flag and font sizes, so
        // they start from the defaults each time.
        global().appSettings = AppSettings::defaults();
        _editor = std::make_unique<EditorController>();
    }

    void cleanup()
    {
        // The editor goes first, while the ports it works with still exist. Navigation is reset so
        // that the next test starts without a current route, which thePrompterNeedsAScript relies
        // on.
        _editor.reset();
        NavigationPort::instance().reset();
        _ports.reset();
    }

    // Uses the controller registered by the route, not the fixture's own. Leaving the editor,
    // going back and entering it again with offNamed must all lead to the same object, otherwise
    // the open document would be lost on the way.
    void theEditorRouteRegistersOnePermanentController()
    {
        NavigationPort &navigation = NavigationPort::instance();
        navigation.toNamed(AppRoutes::editor);
        EditorController *first = &ControllerRegistry::instance().find<EditorController>();
        navigation.toNamed(AppRoutes::settings);
        navigation.back();
        navigation.offNamed(AppRoutes::editor);
        QCOMPARE(&ControllerRegistry::instance().find<EditorController>(), first);
    }

    void aNewDocumentHasOneCleanScript()
    {
        run(_editor->newDocument());
        QCOMPARE(scriptNames(), QStringList{"MyScript1"});
        // Creating a document through the editor selects its first script, whereas a bare
        // UniversalDocument leaves the index unset.
        QCOMPARE(_editor->activeDocument()->activeScriptIndex(), std::optional<int64_t>(0));
        QCOMPARE(_editor->scriptTabController()->length(), 1);
        QVERIFY(!_editor->activeDocumentDirty());
        QVERIFY(!_editor->activeDocumentPath());
        QVERIFY(_dialogs->shown.isEmpty());
    }

    void editsMakeTheDocumentDirtyUntilUndone()
    {
        run(_editor->newDocument());
        QObject view;
        int markerRedraws = 0;
        // Watches only the id of the unsaved marker, so the counter shows how often that marker is
        // told to redraw.
        _editor->watch(&view, [&markerRedraws] { ++markerRedraws; }, EditorController::widgetIdActiveDocumentDirty);
        type(0, QStringLiteral("Hello"));
        type(0, QStringLiteral(" world"));
        QVERIFY(_editor->activeDocumentDirty());
        // Two edits, one redraw: the second edit finds the document already dirty, and only a
        // change of state notifies.
        QCOMPARE(markerRedraws, 1);
        QTextDocument *text = _editor->activeDocument()->script(0).document();
        // Undoes until nothing is left, so the test does not depend on whether the two insertions
        // were merged into one undo step.
        while (text->isUndoAvailable())
            text->undo();
        QVERIFY(!_editor->activeDocumentDirty());
        QCOMPARE(markerRedraws, 2);

        // Saved text is the clean state: undoing past the save is an unsaved change again.
        type(0, QStringLiteral("Saved"));
        // A new document has no path, so saving asks for a location, which has to be queued
        // beforehand.
        _pickers->pickedLocations.append(_files.filePath(QStringLiteral("undo.kvud")));
        run(_editor->saveDocument());
        QVERIFY(!_editor->activeDocumentDirty());
        text->undo();
        QVERIFY(_editor->activeDocumentDirty());
        text->redo();
        QVERIFY(!_editor->activeDocumentDirty());
    }

    void confirmationsBeforeDroppingChanges_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("question");
        QTest::newRow("new") << "new" << "Your changes will not be saved, continue creating new document?";
        QTest::newRow("open") << "open" << "Your changes will not be saved, continue opening document?";
        QTest::newRow("demo") << "demo" << "Your changes will not be saved, continue opening document?";
        QTest::newRow("hidden demo") << "hidden demo" << "Your changes will not be saved, continue opening document?";
        QTest::newRow("close") << "close" << "Your changes will not be saved, continue closing document?";
    }

    void confirmationsBeforeDroppingChanges()
    {
        QFETCH(QString, operation);
        QFETCH(QString, question);
        // A file pick is queued for each operation, although only "open" asks for one. When the
        // first "open" is dismissed its pick stays in the queue; the second call queues the same
        // file again, so either entry gives the same result.
        const auto perform = [&] {
            _pickers->pickedFiles.append(QStringList(writeFile(QStringLiteral("other.kvud"), nativeDocument(2, 1))));
            if (operation == QLatin1String("new"))
                run(_editor->newDocument());
            else if (operation == QLatin1String("open"))
                run(_editor->openDocument());
            else if (operation == QLatin1String("demo"))
                run(_editor->loadDemoDocument());
            else if (operation == QLatin1String("hidden demo"))
                _editor->launchEaster();
            else
                run(_editor->closeDocument());
        };
        run(_editor->newDocument());
        const UniversalDocument *document = _editor->activeDocument();
        type(0, QStringLiteral("unsaved"));

        perform(); // dismissed
        // No answer was queued, so the question counts as dismissed and the same document must
        // still be there, unsaved text included.
        QCOMPARE(_dialogs->shown.size(), 1);
        QCOMPARE(_dialogs->shown.first().kind, QStringLiteral("confirm"));
        QCOMPARE(_dialogs->shown.first().text, question);
        QCOMPARE(_editor->activeDocument(), document);
        QVERIFY(_editor->activeDocumentDirty());

        _dialogs->answers.append(ScriptedDialogPort::pressConfirm());
        perform();
        // Closing leaves no active document; the other operations put a different one in its
        // place.
        QVERIFY(_editor->activeDocument() != document || !_editor->activeDocument());
        QVERIFY(!_editor->activeDocumentDirty());
        QVERIFY(errors().isEmpty());
    }

    // The "stored" column is what the file says, "active" is what the editor makes of it. An index
    // that is absent or names no script becomes 0, but with no scripts there is nothing to select
    // and it stays unset.
    void openingNativeFiles_data()
    {
        QTest::addColumn<int>("scripts");
        QTest::addColumn<std::optional<int64_t>>("stored");
        QTest::addColumn<std::optional<int64_t>>("active");
        QTest::newRow("stored index") << 3 << std::optional<int64_t>(2) << std::optional<int64_t>(2);
        QTest::newRow("no index: the first") << 2 << std::optional<int64_t>() << std::optional<int64_t>(0);
        QTest::newRow("index naming no script: the first") << 2 << std::optional<int64_t>(7) << std::optional<int64_t>(0);
        QTest::newRow("no scripts") << 0 << std::optional<int64_t>() << std::optional<int64_t>();
    }

    void openingNativeFiles()
    {
        QFETCH(int, scripts);
        QFETCH(std::optional<int64_t>, stored);
        QFETCH(std::optional<int64_t>, active);
        openNative(scripts, stored);
        QCOMPARE(_pickers->requests.first().title, QStringLiteral("Open Kestrova Document"));
        QCOMPARE(_pickers->requests.first().allowedExtensions, (QStringList{"kvud", "rtf", "txt", "docx"}));
        QCOMPARE(_editor->activeDocument()->scriptCount(), scripts);
        // Reading alone would keep an index of 7; it is the editor that replaces it by the first
        // script when it opens the document.
        QCOMPARE(_editor->activeDocument()->activeScriptIndex(), active);
        // The tab controller has no "unset" value, so without scripts its index is 0.
        QCOMPARE(_editor->scriptTabController()->index(), int(active.value_or(0)));
        QCOMPARE(_editor->activeDocumentPath(), std::optional<QString>(_files.filePath("doc.kvud")));
        // Correcting the stored index on opening does not count as an edit.
        QVERIFY(!_editor->activeDocumentDirty());
    }

    // Three formats carry the same two lines, so one set of expectations fits them all.
    void importedFilesAreUnsavedCleanScripts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("txt") << "notes.txt" << QByteArray("Hello\nWorld");
        QTest::newRow("rtf") << "notes.rtf" << QByteArray("{\\rtf1\\ansi Hello\\par World}");
        QTest::newRow("docx") << "notes.docx" << DocxHelper::writeDocumentData({"Hello", "World"});
    }

    void importedFilesAreUnsavedCleanScripts()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        open(writeFile(name, bytes));
        QVERIFY(errors().isEmpty());
        QCOMPARE(scriptNames(), QStringList{"MyScript1"});
        // None of the sources ends with a line break; the imported script has one added.
        QCOMPARE(_editor->activeDocument()->script(0).plainText(), QStringLiteral("Hello\nWorld\n"));
        QCOMPARE(_editor->activeDocument()->activeScriptIndex(), std::optional<int64_t>(0));
        // Without a path, a later save cannot write native JSON over the imported file.
        QVERIFY(!_editor->activeDocumentPath());
        QVERIFY(!_editor->activeDocumentDirty());

        // Saving asks for a new native file.
        run(_editor->saveDocument());
        // No location was queued, so the save ends as cancelled; what matters here is the request
        // it made.
        QCOMPARE(_pickers->requests.last().kind, QStringLiteral("pickSaveFile"));
        QCOMPARE(_pickers->requests.last().title, QStringLiteral("Save Kestrova Document As"));
        QCOMPARE(_pickers->requests.last().proposedName, QStringLiteral("MyDocument.kvud"));
    }

    // Each row fails in the reader for its format: JSON that breaks off, JSON with the wrong
    // shape, a byte that is not valid UTF-8 on its own, one closing brace too many, and text where
    // an archive is expected.
    void aFailedOpenLeavesTheDocumentAlone_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not JSON") << "bad.kvud" << QByteArray("{\"properties\":");
        QTest::newRow("not a document") << "bad.kvud" << QByteArray("{\"scripts\": 3}");
        QTest::newRow("not UTF-8") << "bad.txt" << QByteArray("caf\xe9");
        QTest::newRow("unbalanced RTF") << "bad.rtf" << QByteArray("{\\rtf1 x}}");
        QTest::newRow("not a DOCX archive") << "bad.docx" << QByteArray("plain text");
    }

    void aFailedOpenLeavesTheDocumentAlone()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        // The starting point has two scripts, the second active, a path and unsaved text, so that
        // a partial replacement would show in at least one of the checks below.
        openNative(2, 1);
        type(1, QStringLiteral("unsaved"));
        const UniversalDocument *document = _editor->activeDocument();
        const ScriptTabController *tabs = _editor->scriptTabController();
        const QString text = document->script(1).plainText();

        // The user agrees to drop the changes, and only then does reading fail. The old document
        // must therefore stay in place until the new one has been read completely.
        _dialogs->answers.append(ScriptedDialogPort::pressConfirm());
        open(writeFile(name, bytes));
        QCOMPARE(errors(), QStringList{"Error while loading the document"});
        QCOMPARE(_editor->activeDocument(), document);
        // The tab controller must be the same object too, so views holding on to it keep working.
        QCOMPARE(_editor->scriptTabController(), tabs);
        QCOMPARE(document->script(1).plainText(), text);
        QCOMPARE(_editor->activeDocumentPath(), std::optional<QString>(_files.filePath("doc.kvud")));
        QVERIFY(_editor->activeDocumentDirty());
    }

    // Dismissing adds nothing, while an empty answer still adds a script and falls back to the
    // generated name.
    void addScript_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("cancelled") << ScriptedDialogPort::dismiss() << QStringList{"MyScript1"};
        QTest::newRow("named") << ScriptedDialogPort::answer("Intro") << QStringList{"MyScript1", "Intro"};
        QTest::newRow("empty: generated") << ScriptedDialogPort::answer("") << QStringList{"MyScript1", "MyScript2"};
    }

    void addScript()
    {
        QFETCH(Answer, answer);
        QFETCH(QStringList, names);
        run(_editor->newDocument());
        _dialogs->answers.append(answer);
        run(_editor->addScript());
        QCOMPARE(_dialogs->shown.last().title, std::optional<QString>("Script Name"));
        // The dialog starts with the generated name: one existing name begins with "MyScript", so
        // the proposal is MyScript2.
        QCOMPARE(_dialogs->shown.last().text, QStringLiteral("MyScript2"));
        QCOMPARE(scriptNames(), names);
        // Only a script that was really added makes the document dirty; cancelling leaves it
        // clean.
        QCOMPARE(_editor->activeDocumentDirty(), names.size() == 2);
        QCOMPARE(_editor->scriptTabController()->length(), int(names.size()));
        // The new tab is selected once drawn, which makes its script the active one.
        QTRY_COMPARE(_editor->activeDocument()->activeScriptIndex(), std::optional<int64_t>(names.size() - 1));
    }

    void renameScript()
    {
        openNative(2, 1);
        // The three answers are used up in order by the three renames below: one dismissed, one
        // with a name, one empty.
        _dialogs->answers = {ScriptedDialogPort::dismiss(), ScriptedDialogPort::answer("Outro"),
                             ScriptedDialogPort::answer("")};
        run(_editor->renameScript());
        // The second script is active, so the dialog starts with its current name.
        QCOMPARE(_dialogs->shown.last().text, QStringLiteral("S2"));
        QCOMPARE(scriptNames(), (QStringList{"S1", "S2"}));
        QVERIFY(!_editor->activeDocumentDirty());
        run(_editor->renameScript());
        QCOMPARE(scriptNames(), (QStringList{"S1", "Outro"}));
        QVERIFY(_editor->documentDirty());
        run(_editor->renameScript());
        // An empty answer generates a name. Neither S1 nor Outro begins with "MyScript", so the
        // number is 1.
        QCOMPARE(scriptNames(), (QStringList{"S1", "MyScript1"}));
    }

    void removeScript_data()
    {
        QTest::addColumn<int>("scripts");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<std::optional<int64_t>>("active");
        // The selection keeps its index, so the next script moves into it, unless the index now
        // lies past the end. Removing index 2 of three leaves two scripts and selects 1; removing
        // index 1 keeps 1, now the former third.
        QTest::newRow("last of three: the second") << 3 << 2 << true << QStringList{"S1", "S2"} << std::optional<int64_t>(1);
        QTest::newRow("first of three: the former second")
            << 3 << 0 << true << QStringList{"S2", "S3"} << std::optional<int64_t>(0);
        QTest::newRow("middle of three: the former third")
            << 3 << 1 << true << QStringList{"S1", "S3"} << std::optional<int64_t>(1);
        QTest::newRow("the only one: none") << 1 << 0 << true << QStringList{} << std::optional<int64_t>();
        QTest::newRow("not confirmed") << 2 << 1 << false << QStringList{"S1", "S2"} << std::optional<int64_t>(1);
    }

    void removeScript()
    {
        QFETCH(int, scripts);
        QFETCH(int, selected);
        QFETCH(bool, confirmed);
        QFETCH(QStringList, names);
        QFETCH(std::optional<int64_t>, active);
        openNative(scripts, 0);
        // Selecting the tab has to move the document's active index with it, because removeScript
        // takes no argument and works on the active script.
        _editor->scriptTabController()->animateTo(selected);
        QCOMPARE(_editor->activeDocument()->activeScriptIndex(), std::optional<int64_t>(selected));
        if (confirmed)
            _dialogs->answers.append(ScriptedDialogPort::pressConfirm());
        run(_editor->removeScript());
        // Indices count from 0 but the script names from S1, hence the added one.
        QCOMPARE(_dialogs->shown.last().text,
                 QStringLiteral("This action cannot be undone. Remove Script: S%1, continue?").arg(selected + 1));
        QCOMPARE(scriptNames(), names);
        QCOMPARE(_editor->activeDocument()->activeScriptIndex(), active);
        QCOMPARE(_editor->scriptTabController()->length(), int(names.size()));
        QCOMPARE(_editor->scriptTabController()->index(), int(active.value_or(0)));
        // The removal makes the document dirty; a dismissed question leaves it clean.
        QCOMPARE(_editor->documentDirty(), confirmed);
    }

    void saveWritesANativeFileThatReadsBackTheSame()
    {
        openNative(2, 1);
        type(0, QStringLiteral("more"));
        const QString path = _files.filePath(QStringLiteral("saved.kvud"));
        // No location is queued, so this first attempt is cancelled.
        run(_editor->saveAsDocument());
        QVERIFY(!QFile::exists(path)); // cancelled: nothing written
        QVERIFY(_editor->activeDocumentDirty());

        _pickers->pickedLocations.append(path);
        run(_editor->saveAsDocument());
        // The document was opened from doc.kvud, yet Save As proposes the fixed default name.
        QCOMPARE(_pickers->requests.last().proposedName, QStringLiteral("MyDocument.kvud"));
        const QByteArray written = readAll(path);
        // Reading the file and writing it again must give the same text, so nothing is lost or
        // reordered on the way.
        QCOMPARE(dumpJson(UniversalDocument::fromJsonText(written.toStdString()).toJson()), written.toStdString());
        QCOMPARE(written.toStdString(), dumpJson(_editor->activeDocument()->toJson()));
        QCOMPARE(_editor->activeDocumentPath(), std::optional<QString>(path));
        QVERIFY(!_editor->activeDocumentDirty());

        // With a path, Save writes there without asking.
        type(1, QStringLiteral("again"));
        // Noted before saving, because a silent save must leave the number of picker requests
        // unchanged.
        const qsizetype asked = _pickers->requests.size();
        run(_editor->saveDocument());
        QCOMPARE(_pickers->requests.size(), asked);
        QVERIFY(readAll(path).contains("again"));
        QVERIFY(!_editor->activeDocumentDirty());
    }

    // A reopened document hangs under the live settings: a change at the document or the
    // settings level reaches every script, each level keeps its own stored values, and the
    // saved file's copies of the levels above agree with what the scripts show.
    void aReopenedDocumentFollowsItsLevels_data()
    {
        QTest::addColumn<QString>("changedLevel");
        QTest::newRow("document properties") << "Document";
        QTest::newRow("settings screen") << "Settings";
    }

    void aReopenedDocumentFollowsItsLevels()
    {
        QFETCH(QString, changedLevel);
        // Written on a device whose settings set the prompter size to 70.
        auto writtenSettings = Properties::settingsDefaults();
        // This 70 ends up in the file as part of its copy of the settings level. The opened
        // scripts show 64 instead, since the live settings take the place of that copy.
        writtenSettings->setPrompterFontSize(70.0);
        UniversalDocument written = UniversalDocument::empty(writtenSettings);
        written.properties()->setPrompterReverseTextOnController(true);
        written.addScript().properties()->setPrompterShowCueMarker(true);
        written.addScript();
        open(writeFile(QStringLiteral("levels.kvud"), QByteArray::fromStdString(dumpJson(written.toJson()))));
        written.close();

        const UniversalDocument &document = *_editor->activeDocument();
        // Values set at the script and the document level do come from the file; only the settings
        // above them are replaced.
        QVERIFY(document.script(0).properties()->prompterShowCueMarker().value);
        for (const auto &script : document.scripts()) {
            QVERIFY(script->properties()->prompterReverseTextOnController().value);
            QCOMPARE(script->properties()->prompterFontSize().value, 64.0);
        }

        // The same two changes are made at either level, and the reported source below has to name
        // the level that was changed.
        Properties &level = changedLevel == Properties::levelDocument ? *document.properties()
                                                                       : *global().appSettings.properties;
        // Set on the level itself, after opening, so the scripts can show 90 only if they look the
        // value up through their parents.
        level.setPrompterFontSize(90.0);
        level.setEditorFontSize(30.0);
        for (const auto &script : document.scripts()) {
            QCOMPARE(script->properties()->prompterFontSize().value, 90.0);
            QCOMPARE(script->properties()->prompterFontSize().source, std::optional<QString>(changedLevel));
            QCOMPARE(script->properties()->editorFontSize().value, 30.0);
        }

        // The values were changed directly on the level, so the controller is told here which
        // property changed before the document is saved.
        _editor->handlePropertiesChanged(QStringLiteral("prompterFontSize"));
        run(_editor->saveDocument());
        const Json saved = parseJson(readAll(_files.filePath(QStringLiteral("levels.kvud"))).toStdString());
        // The saved parent is the settings level. A change on the document leaves it at 64; a
        // change in the settings shows up as 90.
        QCOMPARE(saved["properties"]["parent"]["prompterFontSize"].get<double>(),
                 changedLevel == Properties::levelDocument ? 64.0 : 90.0);
        // Each script's copy of its parent must equal the document level written in the same file,
        // or the two would contradict each other.
        for (const Json &script : saved["scripts"])
            QCOMPARE(dumpJson(script["properties"]["parent"]), dumpJson(saved["properties"]));
    }

    void aFailedWriteKeepsTheDocumentUnsaved()
    {
        run(_editor->newDocument());
        type(0, QStringLiteral("text"));
        // The folder does not exist, so the file cannot be created. The chosen path must not be
        // adopted, and the text has to remain marked as unsaved.
        _pickers->pickedLocations.append(_files.filePath(QStringLiteral("missing/dir/doc.kvud")));
        run(_editor->saveDocument());
        QVERIFY(!_editor->activeDocumentPath());
        QVERIFY(_editor->activeDocumentDirty());
        QCOMPARE(errors().size(), 1);
    }

    void exportsProposeTheLastExportName()
    {
        openNative(2, 1);
        type(1, QStringLiteral(" exported"));
        struct Step
        {
            QString extension;
            QString title;
            QString proposed;
            QString picked;
        };
        // The steps depend on their order: each proposal is the base name picked in the step
        // before, with the new extension. Picking first.txt makes the next proposal first.rtf, and
        // second.rtf leads to second.docx.
        const QList<Step> steps{
            {"txt", "Export As TXT", "MyDocument.txt", "first.txt"},
            {"rtf", "Export As RTF", "first.rtf", "second.rtf"},
            {"docx", "Export As Word", "second.docx", "third.docx"},
        };
        for (const Step &step : steps) {
            _pickers->pickedLocations.append(_files.filePath(step.picked));
            run(_editor->exportDocument(step.extension));
            QCOMPARE(_pickers->requests.last().title, step.title);
            QCOMPARE(_pickers->requests.last().proposedName, step.proposed);
            QCOMPARE(_pickers->requests.last().allowedExtensions, QStringList(step.extension));
        }
        // Only the active script, and the document stays as it was.
        QCOMPARE(readAll(_files.filePath("first.txt")), QByteArray("Text of S2 exported\n"));
        QVERIFY(readAll(_files.filePath("second.rtf")).contains("Text of S2 exported"));
        // The name is remembered without its extension, so it can be combined with that of the
        // next format.
        QCOMPARE(_editor->lastExportName(), QStringLiteral("third"));
        QCOMPARE(_editor->activeDocumentPath(), std::optional<QString>(_files.filePath("doc.kvud")));
        // An export is not a save: the native path stays and the edits still count as unsaved.
        QVERIFY(_editor->activeDocumentDirty());
        // An unknown format fails the call itself, so the message is taken from the failure and
        // not from a snackbar.
        QCOMPARE(QCoro::waitFor(failureOf(_editor->exportDocument(QStringLiteral("pdf")))),
                 QStringLiteral("Unexpected exportExtension: pdf"));
    }

    // With following off the prompter gets -1, even if an offset was given. With it on, a given
    // offset wins over the editor's cursor.
    void startPrompter_data()
    {
        QTest::addColumn<bool>("sync");
        QTest::addColumn<std::optional<int>>("given");
        QTest::addColumn<int>("expected");
        QTest::newRow("following off") << false << std::optional<int>(7) << -1;
        QTest::newRow("the given offset") << true << std::optional<int>(7) << 7;
        QTest::newRow("the editor's cursor") << true << std::optional<int>() << 4;
    }

    void startPrompter()
    {
        QFETCH(bool, sync);
        QFETCH(std::optional<int>, given);
        QFETCH(int, expected);
        global().appSettings.syncEditorCursorWithPrompter = sync;
        global().appSettings.fullScreenMode = FullScreenMode::fullWidth;
        openNative(2, 1);
        RichTextController editor(_editor->activeDocument()->script(1).document());
        // Registered under index 1 because that script is active; its cursor is the one used when
        // no offset is given.
        _editor->registerEditorDocumentController(1, &editor);
        // The selection runs from 4 to 9, and its base, 4, is the offset handed over.
        editor.updateSelection(4, 9);
        _editor->startPrompter(_editor->activeDocument(), given);
        // Navigation happens after a delay, so the arguments can be read only once the route has
        // changed.
        QTRY_COMPARE(NavigationPort::instance().currentRoute(), AppRoutes::prompter);
        const QVariantMap arguments = NavigationPort::instance().arguments();
        QCOMPARE(arguments.value("editorCursorOffset").toInt(), expected);
        QCOMPARE(arguments.value("fullScreenMode").toString(), QStringLiteral("fullWidth"));
        QCOMPARE(arguments.value("hostMode").toBool(), false);
        // The prompter receives the document as JSON text, not as a pointer to the editor's own
        // object.
        QCOMPARE(arguments.value("universalDocument").toString(), dumpJsonQ(_editor->activeDocument()->toJson()));
    }

    void thePrompterNeedsAScript()
    {
        // Without a document and without scripts the start is refused, each with its own message,
        // which are compared together in this order.
        _editor->startPrompter(nullptr);
        openNative(0);
        _editor->startPrompter(_editor->activeDocument());
        QCOMPARE(errors(), (QStringList{"There is no opened Document",
                                        "The Document does not have any Script, cannot start Prompter."}));
        // Twice the navigation delay is long enough for a wrongly scheduled start to show up as a
        // changed route.
        QTest::qWait(2 * PrompterController::navigateDelay.count());
        QCOMPARE(NavigationPort::instance().currentRoute(), QString());
    }

    void closingThePrompterMovesTheEditorCursor()
    {
        openNative(3, 0);
        RichTextController editor(_editor->activeDocument()->script(2).document());
        QSignalSpy focus(&editor, &RichTextController::focusRequested);
        // The editor belongs to the third script while the first is active, so the sync has to
        // switch tabs before the cursor move makes sense.
        _editor->registerEditorDocumentController(2, &editor);
        // What the prompter calls when it closes on offset 5 of the third script.
        _editor->syncFromPrompter(2, 5);
        QTRY_COMPARE(editor.baseOffset(), 5);
        QCOMPARE(_editor->scriptTabController()->index(), 2);
        QCOMPARE(_editor->activeDocument()->activeScriptIndex(), std::optional<int64_t>(2));
        // Focus must be requested exactly once, even though both the tab and the cursor changed.
        QCOMPARE(focus.size(), 1);
    }

    void demoDocuments_data()
    {
        QTest::addColumn<bool>("templateOnly");
        QTest::addColumn<bool>("placeholders");
        QTest::newRow("filled in") << false << false;
        QTest::newRow("template") << true << true;
    }

    void demoDocuments()
    {
        QFETCH(bool, templateOnly);
        QFETCH(bool, placeholders);
        run(_editor->loadDemoDocument(templateOnly));
        QVERIFY(errors().isEmpty());
        QVERIFY(_editor->activeDocument()->scriptCount() > 0);
        // A placeholder survives only in the template; in the filled-in demo it must have been
        // replaced.
        QCOMPARE(dumpJsonQ(_editor->activeDocument()->toJson()).contains("[APPTITLE]"), placeholders);
        // A demo has no path, so the first save asks where to put it.
        QVERIFY(!_editor->activeDocumentPath());
        QVERIFY(!_editor->activeDocumentDirty());
    }

    void theHiddenDemoRunsInThePrompter()
    {
        run(_editor->newDocument());
        _editor->launchEaster();
        QVERIFY(_dialogs->shown.isEmpty()); // nothing unsaved: nothing to ask
        QVERIFY(_editor->activeDocument()->scriptCount() > 0);
        // The demo is open in the editor at once, but the prompter follows only after the
        // navigation delay.
        QTRY_COMPARE(NavigationPort::instance().currentRoute(), AppRoutes::prompter);
        QCOMPARE(NavigationPort::instance().arguments().value("universalDocument").toString(),
                 dumpJsonQ(_editor->activeDocument()->toJson()));
    }

    // A host left on another screen goes to the editor once the document a controller sent
    // is open there, after the editor has been rebuilt.
    void aDocumentSentByAControllerIsShownInTheEditor()
    {
        NavigationPort &navigation = NavigationPort::instance();
        navigation.toNamed(AppRoutes::editor);
        // Puts the settings screen on top of the editor, so the test can see the host being
        // brought back.
        navigation.toNamed(AppRoutes::settings);
        // The path belongs to the sending device and need not exist here; the content travels as
        // Base64 in "bytes".
        const Json payload{{"path", "/on/the/controller/talk.kvud"},
                           {"name", "talk.kvud"},
                           {"bytes", nativeDocument(1, 0).toBase64().toStdString()}};
        // An empty result means success; otherwise the optional holds a value.
        QCOMPARE(QCoro::waitFor(_editor->openDocumentFromRemote(payload)), std::optional<QString>());
        QCOMPARE(scriptNames(), QStringList{"S1"});
        // Still on the settings screen right after opening: the move to the editor must come
        // later, which the next line waits for.
        QCOMPARE(navigation.currentRoute(), AppRoutes::settings);
        QTRY_COMPARE(navigation.currentRoute(), AppRoutes::editor);
    }

    // A document a controller sent that cannot be opened is not kept; the open one stays.
    void aDocumentThatCannotBeOpenedIsNotKept()
    {
        const QDir cache(_editor->cacheRemoteDirectory());
        // The folder may hold documents received in earlier tests, so it is cleared to make the
        // listing below exact.
        QVERIFY(QDir(cache).removeRecursively());
        Json payload{{"path", "/on/the/controller/talk.kvud"},
                     {"name", "talk.kvud"},
                     {"bytes", nativeDocument(1, 0).toBase64().toStdString()}};
        QCOMPARE(QCoro::waitFor(_editor->openDocumentFromRemote(payload)), std::optional<QString>());
        // Same name and path as the accepted document, so only the content decides that this one
        // is refused.
        payload["bytes"] = QByteArray("not a document").toBase64().toStdString();
        QVERIFY(QCoro::waitFor(_editor->openDocumentFromRemote(payload)));
        // One entry remains, from the first document; the refused one must leave no file of its
        // own.
        QCOMPARE(cache.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"talk.kvud"});
        QCOMPARE(scriptNames(), QStringList{"S1"});
    }

    void hostDocumentsNeedAHost()
    {
        run(_editor->newDocument());
        const UniversalDocument *document = _editor->activeDocument();
        // With no host connected the request ends in an error message, and the open document is
        // not touched.
        run(_editor->openHostDocument());
        QCOMPARE(errors(), QStringList{"This Device is not connected to any Host"});
        QCOMPARE(_editor->activeDocument(), document);
    }
};

KESTROVA_CORE_TEST_MAIN(TestEditorController)
#include "tst_editorcontroller.moc"
