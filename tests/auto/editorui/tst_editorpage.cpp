// The editor screen through the real widgets, headless: the wide and narrow layouts at the
// 800 threshold, the title with its unsaved marker redrawn alone, the script tabs keeping each
// script's cursor and undo history, the script actions and their panel's persisted state,
// the start and no-scripts bodies, and the developer items of the document menu.
#include "kestrovauitest.h"
#include "kestrovaprogramtest.h"

#include "app/approutes.h"
#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "app/mainwindow.h"
#include "app/navigationport.h"
#include "editor/documenttitle.h"
#include "editor/editorcontroller.h"
#include "editor/editordocument.h"
#include "editor/editorpage.h"
#include "editor/editorscriptcontent.h"
#include "dialogs/dialogoverlay.h"
#include "dialogs/widgetdialogport.h"
#include "editor/richtextcontroller.h"
#include "editor/scripttabbar.h"
#include "editor/scripttabcontroller.h"
#include "editor/scripttextedit.h"
#include "files/filehelper.h"
#include "files/scriptedfilepickerport.h"
#include "i18n/apptranslations.h"
#include "misc/mischelper.h"
#include "misc/scripteddialogport.h"
#include "remote/remotemanagerservice.h"
#include "widgets/materialicon.h"
#include "settings/settingscontent.h"
#include "settings/settingspropertyrow.h"
#include "shell/appbartitle.h"
#include "shell/appscaffold.h"
#include "theme/appthemes.h"
#include "widgets/slidepanel.h"
#include "widgets/slidepanelbutton.h"
#include "widgets/slidepanelgrabber.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>

using namespace kestrova;

namespace {

// A native document of scripts "S1".."Sn", each holding "Text of Sk".
QByteArray nativeDocument(int scripts)
{
    // Built through UniversalDocument itself rather than written out by hand, so the file has the
    // shape toJson gives it, with its properties starting from the settings defaults.
    UniversalDocument document = UniversalDocument::empty(Properties::settingsDefaults());
    for (int k = 1; k <= scripts; ++k) {
        // The script's content is a JSON array of insert operations in text form. Its closing
        // newline is part of the text: script(0).plainText() is compared below with "Text of
        // S1\n", not "Text of S1".
        const QString content = dumpJsonQ(Json::array({Json{{"insert", "Text of S" + std::to_string(k) + "\n"}}}));
        document.addScript(content, QStringLiteral("S%1").arg(k));
    }
    // Index 0 would point at nothing in a document without scripts, so nativeDocument(0) leaves
    // the active index unset.
    document.setActiveScriptIndex(scripts > 0 ? std::optional<int64_t>(0) : std::nullopt);
    return QByteArray::fromStdString(dumpJson(document.toJson()));
}

// Reduces a menu to its texts in order, with "-" for a separator, so one comparison checks the
// items, their order and their grouping.
QStringList texts(const QList<QAction *> &actions)
{
    QStringList list;
    for (const QAction *action : actions)
        list.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return list;
}

} // namespace

// Each test gets fresh scripted ports and a fresh EditorController from init(); most then call
// openNative() to load a document and showPage() to put the page on screen. The GlobalController
// and the two temporary directories live on from test to test, so whatever a test changes there
// has to be reset or harmless to the next.
class TestEditorPage : public QObject
{
    Q_OBJECT

    QTemporaryDir _data;
    // Holds the documents written by openNative(). The name depends on the script count alone, so
    // a later test asking for the same count writes doc1.kvud or doc2.kvud anew.
    QTemporaryDir _files;
    // Owns the scripted ports; _dialogs and _pickers only point into it and are valid from init()
    // to cleanup().
    std::unique_ptr<ScriptedPorts> _ports;
    ScriptedDialogPort *_dialogs = nullptr;
    ScriptedFilePickerPort *_pickers = nullptr;
    std::unique_ptr<EditorController> _editor;
    // Declared after _editor because the page is built on a reference to that controller: members
    // are destroyed in reverse order, so the page goes first.
    std::unique_ptr<EditorPage> _page;

    GlobalController &global() { return ControllerRegistry::instance().find<GlobalController>(); }

    // Opens a document the way a user does: the file is written, its path is queued as the file
    // picker's answer, and openDocument() picks it up. openNative(2) therefore leaves doc2.kvud
    // open with script 0 active, and one entry in the picker's requests.
    void openNative(int scripts)
    {
        const QString path = _files.filePath(QStringLiteral("doc%1.kvud").arg(scripts));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(nativeDocument(scripts));
        // Closing flushes the buffered bytes; the controller reads the file by its path and would
        // otherwise find it incomplete.
        file.close();
        // The answer must be in the queue before openDocument() runs, since the scripted picker
        // has no user to wait for.
        _pickers->pickedFiles.append(QStringList(path));
        run(_editor->openDocument());
    }

    // Replaces the page of an earlier call, so the returned reference holds only until the next
    // showPage() or _page.reset(). The new page is constructed before the assignment destroys the
    // old one; a test that needs the old page gone first resets _page itself.
    EditorPage &showPage(int width = 1000)
    {
        _page = std::make_unique<EditorPage>(*_editor, global(), GlobalController::appProfile());
        _page->resize(width, 700);
        _page->show();
        // Keyboard focus belongs to the active window, so the page is activated and the pending
        // events are handled before a test looks at it.
        _page->activateWindow();
        QCoreApplication::processEvents();
        return *_page;
    }

    // Close, save and menu of the document, wherever they are shown.
    QStringList documentActions() const
    {
        // The names come out in this fixed order wherever the buttons stand. isVisible() also
        // needs all the parents shown, so a button inside a hidden bar is left out.
        QStringList names;
        for (const char *name : {"close", "save", "documentMenu"}) {
            if (auto *button = _page->findChild<QAbstractButton *>(QString::fromLatin1(name)); button && button->isVisible())
                names.append(QString::fromLatin1(name));
        }
        return names;
    }

    // Goes from the title bar to its parent, the whole app bar, so that buttons beside the title
    // count as well, at any depth.
    bool inAppBar(const QWidget *widget) const { return _page->scaffold()->titleBar()->parentWidget()->isAncestorOf(widget); }

private Q_SLOTS:
    void initTestCase()
    {
        startHeadlessProgram(_data.path());
    }

    // Runs before each test and each data row. The settings and the developer mode sit in the
    // shared GlobalController, so they are put back to the defaults before the new
    // EditorController is made.
    void init()
    {
        _ports = std::make_unique<ScriptedPorts>();
        _dialogs = &_ports->dialogs;
        _pickers = &_ports->pickers;
        global().appSettings = AppSettings::defaults();
        global().developerMode = false;
        _editor = std::make_unique<EditorController>();
    }

    // Runs after a failed test too. The page goes before the controller it refers to, and the
    // ports go last so that they are still there while both are torn down. Resetting a page the
    // test has already dropped does nothing.
    void cleanup()
    {
        _page.reset();
        _editor.reset();
        NavigationPort::instance().reset();
        _ports.reset();
    }

    // The rows sit on both sides of the limit: 800 is still narrow, 801 is the first wide width,
    // with or without a document.
    void layoutSwitchesAt800_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("withDocument");
        QTest::addColumn<bool>("wide");
        QTest::newRow("800, document: narrow") << 800 << true << false;
        QTest::newRow("801, document: wide") << 801 << true << true;
        QTest::newRow("800, no document: narrow") << 800 << false << false;
        QTest::newRow("801, no document: wide") << 801 << false << true;
    }
    void layoutSwitchesAt800()
    {
        QFETCH(int, width);
        QFETCH(bool, withDocument);
        QFETCH(bool, wide);
        if (withDocument)
            openNative(2);
        // Start on the other side of the threshold, then cross it.
        EditorPage &page = showPage(wide ? 700 : 1000);
        // Proves that the page really began in the other layout: the 801 rows start at 700 and
        // grow, the 800 rows start at 1000 and shrink. Without this the test could pass without
        // any switch.
        QCOMPARE(page.isWideLayout(), !wide);
        page.resize(width, 700);
        QTRY_COMPARE(page.isWideLayout(), wide);
        QCOMPARE(page.scaffold()->isWideLayout(), wide);

        // Without a document the app bar keeps its general title in both layouts, and there is
        // nothing to close or save, so the remaining checks don't apply.
        if (!withDocument) {
            QCOMPARE(page.scaffold()->titleText(), QStringLiteral("Kestrova - Editor"));
            QVERIFY(documentActions().isEmpty());
            QVERIFY(page.findChild<QPushButton *>(QStringLiteral("editorCreate")));
            return;
        }
        QVERIFY(page.documentTitle());
        QCOMPARE(page.documentTitle()->nameLabel()->toolTip(), QStringLiteral("Document Location: ") + _files.filePath(QStringLiteral("doc2.kvud")));
        QTRY_COMPARE(documentActions(), (QStringList{"close", "save", "documentMenu"}));
        // Narrow: the document's title and actions are the app bar's; wide: the document bar's.
        QCOMPARE(inAppBar(page.documentTitle()), !wide);
        QCOMPARE(inAppBar(page.documentMenuButton()), !wide);
        // In the narrow layout the document's title takes the app bar's place, so the scaffold's
        // own title text must be empty or both would show.
        QCOMPARE(page.scaffold()->titleText(), wide ? QStringLiteral("Kestrova - Editor") : QString());
        // The name is drawn in the primary text colour, in the app bar and on the background alike.
        const QImage name = page.documentTitle()->nameLabel()->grab().toImage();
        // Antialiasing blends the edges of the letters with the background, so the picture is
        // searched for a single pixel of exactly this colour instead of comparing it whole.
        const QColor text = AppThemes::getPrimaryTextColor(global().themeData());
        bool drawn = false;
        for (int y = 0; y < name.height() && !drawn; ++y) {
            for (int x = 0; x < name.width() && !drawn; ++x)
                drawn = name.pixelColor(x, y) == text;
        }
        QVERIFY(drawn);
        QVERIFY(page.scriptTabBar());
        QCOMPARE(page.scriptTabBar()->count(), 2);
        // Wide: labelled buttons; narrow: the script actions in a menu.
        QCOMPARE(page.findChild<QToolButton *>(QStringLiteral("editorRenameScript")) != nullptr, wide);
        QCOMPARE(page.findChild<QToolButton *>(QStringLiteral("scriptMenu")) != nullptr, !wide);
    }

    // After a save, a new document or a return from another screen, typing goes on in the script.
    void theKeyboardComesBackToTheScript()
    {
        openNative(1);
        EditorPage &page = showPage(1000);
        // Looked up at each use: newDocument() below brings another document with its own editor,
        // and a stored pointer would still mean the old one.
        auto editor = [&page] { return page.scriptContent()->currentDocument()->editor(); };
        QTRY_COMPARE(QApplication::focusWidget(), editor());
        QTest::keyClicks(editor(), QStringLiteral("abc"));
        QVERIFY(_editor->activeDocumentDirty());
        // A mouse click rather than click(), because only the mouse can move the focus to the
        // button as it would for a user.
        QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("save")), Qt::LeftButton);
        QTRY_VERIFY(!_editor->activeDocumentDirty());
        QTRY_COMPARE(QApplication::focusWidget(), editor());
        // The cursor started at 0 and three letters were typed, so 3 shows that the save left it
        // where it was.
        QCOMPARE(editor()->textCursor().position(), 3);

        run(_editor->newDocument());
        QTRY_COMPARE(QApplication::focusWidget(), editor());

        // Another screen takes the window (the prompter), then this one comes back.
        _page.reset();
        // addWidget() gives both pages to the stack, so they are deleted with this local at the
        // end of the test, before cleanup() drops the controller that the hosted page refers to.
        QStackedWidget window;
        auto *hosted = new EditorPage(*_editor, global(), GlobalController::appProfile());
        auto *other = new QLineEdit;
        window.addWidget(hosted);
        window.addWidget(other);
        window.resize(1000, 700);
        window.show();
        window.activateWindow();
        // focusWidget() stays null until a window of the program is active, so the checks below
        // have to wait for that.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto hostedEditor = [hosted] { return hosted->scriptContent()->currentDocument()->editor(); };
        QTRY_COMPARE(QApplication::focusWidget(), hostedEditor());
        window.setCurrentWidget(other);
        other->setFocus();
        // Confirms that the focus has left the script; otherwise the last check could pass on the
        // focus it had before.
        QTRY_COMPARE(QApplication::focusWidget(), other);
        window.setCurrentWidget(hosted);
        QTRY_COMPARE(QApplication::focusWidget(), hostedEditor());
    }

    // The open-host item shows a download while this device is connected to a host.
    void openHostIconFollowsTheConnection()
    {
        // The registry outlives a single test and may hold the service already, so it is
        // registered only when absent.
        ControllerRegistry &registry = ControllerRegistry::instance();
        if (!registry.isRegistered<RemoteManagerService>())
            registry.put(std::make_unique<RemoteManagerService>(GlobalController::appLogger(),
                                                                GlobalController::appProfile().profileMode));
        RemoteManagerService &remote = registry.find<RemoteManagerService>();
        openNative(1);
        EditorPage &page = showPage(1000);
        const QColor color = AppThemes::getInvertPrimaryTextColor(global().themeData());
        // Finds the action afresh by its object name at each call, so a rebuilt menu does no harm.
        // If the item is missing the null image differs from each expected glyph, and the
        // comparison fails.
        auto shown = [&page] {
            for (QAction *action : page.documentMenuButton()->menu()->actions()) {
                if (action->objectName() == QStringLiteral("editorOpenHost"))
                    return action->icon().pixmap(24).toImage();
            }
            return QImage();
        };
        // The expected picture takes the same way through QIcon at size 24 and in the same colour
        // as the menu's, so that the two can be compared pixel by pixel.
        auto glyph = [&color](MaterialIcon::Glyph icon) {
            return MaterialIcon::icon(icon, 24, color).pixmap(24).toImage();
        };
        QCOMPARE(shown(), glyph(MaterialIcon::fileDownloadOff));
        remote.setClientConnected(true);
        QTRY_COMPARE(shown(), glyph(MaterialIcon::fileDownload));
        // Tests the way back as well, and leaves the shared service disconnected.
        remote.setClientConnected(false);
        QTRY_COMPARE(shown(), glyph(MaterialIcon::fileDownloadOff));
    }

    void theUnsavedMarkerRedrawsAlone()
    {
        openNative(1);
        EditorPage &page = showPage(1000);
        // The title and the tab bar are remembered by address: if the page had been rebuilt after
        // the key press, the comparisons below would find other objects.
        DocumentTitle *title = page.documentTitle();
        QWidget *body = page.scriptTabBar();
        QVERIFY(!title->dirtyMarker()->isVisible());
        ScriptTextEdit *editor = page.scriptContent()->currentDocument()->editor();
        editor->setFocus();
        QTest::keyClicks(editor, QStringLiteral("x"));
        QVERIFY(title->dirtyMarker()->isVisible());
        QCOMPARE(title->dirtyMarker()->toolTip(), QStringLiteral("Document is not saved yet"));
        // Only the marker was redrawn: the same title and tabs are on screen.
        QCOMPARE(page.documentTitle(), title);
        QCOMPARE(page.scriptTabBar(), body);
        // Undoing the only edit brings the document back to its saved state, so the marker goes
        // without a save.
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!title->dirtyMarker()->isVisible());

        QTest::keyClicks(editor, QStringLiteral("y"));
        QVERIFY(title->dirtyMarker()->isVisible());
        // A native save writes the document's own file and clears the marker.
        QTRY_VERIFY(page.findChild<QPushButton *>(QStringLiteral("save")));
        page.findChild<QPushButton *>(QStringLiteral("save"))->click();
        QTRY_VERIFY(!_editor->activeDocumentDirty());
        QVERIFY(!page.documentTitle()->dirtyMarker()->isVisible());
        QCOMPARE(page.documentTitle()->nameLabel()->text(), QStringLiteral("doc1.kvud"));
        QCOMPARE(_pickers->requests.size(), 1); // the open dialog only: no save dialog
    }

    void switchingTabsKeepsCursorAndUndo()
    {
        openNative(2);
        EditorPage &page = showPage(1000);
        // A QPointer turns null when its object is deleted, which lets the check after update()
        // tell a kept page from a destroyed one.
        const QPointer<EditorDocument> first = page.scriptContent()->currentDocument();
        first->editor()->setFocus();
        // From position 4, just after "Text", the three letters give "TextABC of S1" and leave the
        // cursor at 7, the position expected when this tab comes back.
        first->richTextController()->moveCursorToPosition(4);
        QTest::keyClicks(first->editor(), QStringLiteral("ABC"));
        QCOMPARE(_editor->activeDocument()->script(0).plainText(), QStringLiteral("TextABC of S1\n"));

        QTest::mouseClick(page.scriptTabBar(), Qt::LeftButton, {}, page.scriptTabBar()->tabRect(1).center());
        QTRY_COMPARE(_editor->activeDocument()->activeScriptIndex(), std::optional<int64_t>(1));
        EditorDocument *second = page.scriptContent()->currentDocument();
        QVERIFY(second != first);
        // The controller registered for script 1 must be the one of the page on screen, or editor
        // actions would reach a text the user doesn't see.
        QCOMPARE(&_editor->getRichTextController(1), second->richTextController());
        second->editor()->setFocus();
        QTest::keyClicks(second->editor(), QStringLiteral("Z"));

        QTest::mouseClick(page.scriptTabBar(), Qt::LeftButton, {}, page.scriptTabBar()->tabRect(0).center());
        QTRY_COMPARE(page.scriptContent()->currentDocument(), first.data());
        QCOMPARE(first->editor()->textCursor().position(), 7);
        QVERIFY(first->editor()->document()->isUndoAvailable());
        first->editor()->setFocus();
        // One undo takes back all of "ABC", as letters typed in a row merge into one step. The "Z"
        // in the second script stays, which shows that each script has a history of its own.
        QTest::keyClick(first->editor(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(_editor->activeDocument()->script(0).plainText(), QStringLiteral("Text of S1\n"));
        QCOMPARE(_editor->activeDocument()->script(1).plainText(), QStringLiteral("ZText of S2\n"));

        // A whole-screen redraw keeps the pages; a new tab controller (a script added) does not.
        _editor->update();
        QVERIFY(first);
        QCOMPARE(page.scriptContent()->currentDocument(), first.data());
        // The dialog's answer is queued before the click that opens it. Confirming without typing
        // accepts the dialog as it stands.
        _dialogs->answers.append(ScriptedDialogPort::pressConfirm());
        page.findChild<QToolButton *>(QStringLiteral("editorAddScript"))->click();
        QTRY_COMPARE(_editor->activeDocument()->scriptCount(), 3);
        QTRY_COMPARE(page.scriptTabBar()->count(), 3);
        // The added script becomes the current one: with two scripts before it, its index is 2.
        QTRY_COMPARE(page.scriptTabBar()->currentIndex(), 2);
        QVERIFY(page.scriptContent()->document(2));
    }

    void removingScriptsAndClosingDropThePages()
    {
        openNative(3);
        EditorPage &page = showPage(1000);
        // Both the container and its page are watched, because removing a script replaces the
        // whole set of pages and not just the removed one.
        const QPointer<EditorScriptContent> content = page.scriptContent();
        const QPointer<EditorDocument> first = content->currentDocument();
        QTest::keyClicks(first->editor(), QStringLiteral("edit"));
        _dialogs->answers.append(ScriptedDialogPort::pressConfirm());
        page.findChild<QToolButton *>(QStringLiteral("editorRemoveScript"))->click();
        QTRY_COMPARE(_editor->activeDocument()->scriptCount(), 2);
        // The old widgets may go only once the event loop runs, so the test waits for both
        // pointers to turn null before it looks at the new pages.
        QTRY_VERIFY(!first && !content);
        QCOMPARE(page.scriptTabBar()->count(), 2);
        // With S1 removed the others move down by one, so S2 now has index 0 and is the script
        // shown.
        QCOMPARE(page.scriptTabBar()->tabText(0), QStringLiteral("S2"));
        QCOMPARE(page.scriptContent()->currentDocument()->editor()->toPlainText(), QStringLiteral("Text of S2"));

        // Closing (the removal is an unsaved change: confirmed) brings back the start body.
        const QPointer<EditorDocument> second = page.scriptContent()->currentDocument();
        // Answers the question about unsaved changes; it must be queued before the close button is
        // clicked.
        _dialogs->answers.append(ScriptedDialogPort::pressConfirm());
        page.findChild<QPushButton *>(QStringLiteral("close"))->click();
        QTRY_VERIFY(!_editor->activeDocument());
        QTRY_VERIFY(!second);
        QVERIFY(!page.scriptContent());
        QVERIFY(page.findChild<QPushButton *>(QStringLiteral("editorCreate")));
    }

    void documentWithoutScripts()
    {
        openNative(0);
        EditorPage &page = showPage(1000);
        QVERIFY(!page.scriptTabBar());
        QVERIFY(!page.scriptContent());
        QCOMPARE(page.findChild<QLabel *>(QStringLiteral("noScripts"))->text(),
                 QStringLiteral("Add New Script to start creating document."));
        QVERIFY(page.findChild<QToolButton *>(QStringLiteral("editorAddScript")));
        // Renaming and removing need a script to work on, so these buttons are absent rather than
        // disabled.
        QVERIFY(!page.findChild<QToolButton *>(QStringLiteral("editorRenameScript")));
        QVERIFY(!page.findChild<QToolButton *>(QStringLiteral("editorRemoveScript")));
        page.resize(600, 700);
        QTRY_VERIFY(page.findChild<QToolButton *>(QStringLiteral("scriptMenu")));
        // The narrow menu follows the same rule: adding is the one action left.
        QCOMPARE(texts(page.findChild<QToolButton *>(QStringLiteral("scriptMenu"))->menu()->actions()),
                 QStringList{QStringLiteral("Add New Script")});
    }

    void startBodyCreatesADocument()
    {
        EditorPage &page = showPage(1000);
        QStringList labels;
        // The buttons are found by object name and their texts gathered in this order, so the
        // comparison ties each label to its button.
        for (const char *key : {"editorCreate", "editorOpen", "editorOpenHost", "editorLoadDemo"}) {
            auto *button = page.findChild<QPushButton *>(QString::fromLatin1(key));
            QVERIFY(button);
            labels.append(button->text());
        }
        QCOMPARE(labels, (QStringList{"Create New Document", "Open Document", "Open Host Document", "Load Demo Document"}));
        page.findChild<QPushButton *>(QStringLiteral("editorCreate"))->click();
        // Creating may finish after click() returns, so the test waits for the script's page
        // before it reads the title and the tab.
        QTRY_VERIFY(page.scriptContent() && page.scriptContent()->currentDocument());
        QCOMPARE(page.documentTitle()->nameLabel()->text(), QStringLiteral("(Unsaved)"));
        QCOMPARE(page.scriptTabBar()->tabText(0), QStringLiteral("MyScript1"));
    }

    void scriptActionsPanelKeepsItsState()
    {
        openNative(1);
        EditorPage &page = showPage(1000);
        SlidePanel *panel = page.scriptContent()->scriptActionsPanel();
        // For these panels "completed" is the closed end of the slide, so false here means open.
        QVERIFY(!panel->isCompleted()); // open when the setting is absent
        QVERIFY(page.scriptContent()->findReplacePanel()->isGrabberHidden());
        QVERIFY(page.scriptContent()->findReplacePanel()->isCompleted());
        // Emits the grabber's signal in place of a real tap, which goes straight to what the panel
        // does about it.
        Q_EMIT panel->grabber()->tapped();
        // The setting is optional: absent counts as open, and only a tap writes a value, so an
        // explicit false must now be there.
        QCOMPARE(global().appSettings.lastEditorScriptSlidePanelOpened, std::optional<bool>(false));
        // Stored: a later screen (or run) starts closed.
        const QString stored = QString::fromStdString(dumpJson(global().appSettings.toJson()));
        QVERIFY(stored.contains(QStringLiteral("\"lastEditorScriptSlidePanelOpened\":false")));
        _page.reset();
        // The old page was dropped first, so the closed state can only come from the settings and
        // not from a panel still alive.
        EditorPage &again = showPage(1000);
        QVERIFY(again.scriptContent()->scriptActionsPanel()->isCompleted());
        // The toolbar's find button shows and hides the find-and-replace panel.
        EditorDocument *document = again.scriptContent()->currentDocument();
        document->toolButton(QStringLiteral("find"))->click();
        // 0.0 is the open end of the slide. The panel gets there by animation, hence the wait.
        QTRY_VERIFY(again.scriptContent()->findReplacePanel()->animationValue() == 0.0);
    }

    void developerItemsFollowDeveloperMode()
    {
        openNative(1);
        EditorPage &page = showPage(1000);
        const QStringList plain{"Create New Document", "Open Document", "Open Host Document", "-",
                                "Save Document As", "Export As TXT", "Export As RTF", "Export As Word", "-",
                                "Load Demo Document"};
        QCOMPARE(texts(page.documentMenuButton()->menu()->actions()), plain);
        global().developerMode = true;
        // Setting the flag alone tells nobody; update() makes the listeners redraw. The menu is
        // read right afterwards without waiting, so it must be rebuilt by the time update()
        // returns.
        global().update();
        QStringList developer = plain;
        // The developer items come after a separator at the end, so the plain items keep their
        // places.
        developer << "-" << "DumpDocument" << "LastPrompterDiag" << "ShowEditorOffset" << "LoadDemoTemplate"
                  << "GenDemo" << "ShowProfile" << "EncryptString" << "DecryptString";
        QCOMPARE(texts(page.documentMenuButton()->menu()->actions()), developer);
        // "ShowEditorOffset" reads the registered cursor.
        page.scriptContent()->currentDocument()->richTextController()->moveCursorToPosition(3);
        page.documentMenuButton()->menu()->findChild<QAction *>(QStringLiteral("ShowEditorOffset"))->trigger();
        QTRY_VERIFY(!_dialogs->snackbars.isEmpty());
        QCOMPARE(_dialogs->snackbars.last().message, QStringLiteral("Editor Cursor Pos: 3"));
        global().developerMode = false;
        global().update();
        QCOMPARE(texts(page.documentMenuButton()->menu()->actions()), plain);
    }

    // The document's and the active script's properties open in a sheet over the editor,
    // holding the form of their level; what is set there makes the document unsaved.
    void propertiesSheetsEditTheirLevel()
    {
        openNative(2);
        EditorPage &page = showPage(1000);
        // Replaces the scripted dialogs with real ones laid over the page, since the sheet's own
        // widgets are tested here. The port is a local that MiscHelper only points to, so _dialogs
        // is set again before the test ends.
        WidgetDialogPort port(QStringLiteral("Kestrova"), &page);
        MiscHelper::setDialogPort(&port);
        // Gives null both when no dialog is open and when the top one is not a properties sheet,
        // so QTRY_VERIFY can poll it while the sheet opens.
        auto sheetContent = [&port]() -> SettingsContent * {
            DialogOverlay *overlay = port.topOverlay();
            return overlay ? overlay->findChild<SettingsContent *>(QStringLiteral("propertiesSheet")) : nullptr;
        };

        page.findChild<QPushButton *>(QStringLiteral("documentProperties"))->click();
        QTRY_VERIFY(sheetContent());
        SettingsContent *sheet = sheetContent();
        // The form works on the document's own properties, which is why a toggle in the sheet can
        // be read back through activeDocument() below.
        QCOMPARE(sheet->form().properties(), _editor->activeDocument()->properties());
        QCOMPARE(sheet->sectionTitles(), (QStringList{"EDITOR DISPLAY", "PROMPTER DISPLAY", "PROMPTER CONTROL"}));
        SettingsPropertyRow *row = sheet->row(QStringLiteral("prompterShowCueMarker"));
        QVERIFY(row);
        QCOMPARE(row->restoreButton()->text(), QStringLiteral("Value from the Settings Default"));
        // Nothing is set at this level yet, so there is nothing to restore. The next two checks
        // show that merely opening the sheet is no change to the document.
        QVERIFY(!row->restoreButton()->isEnabled());
        QVERIFY(!_editor->activeDocumentDirty());
        QVERIFY(!page.documentTitle()->dirtyMarker()->isVisible());

        auto *toggle = qobject_cast<QCheckBox *>(row->control());
        QVERIFY(toggle);
        // Remembered instead of assumed, so the test holds whichever value the application has for
        // this property.
        const bool inherited = toggle->isChecked();
        toggle->click();
        QCOMPARE(row->restoreButton()->text(), QStringLiteral("Restore to the Settings Default"));
        QVERIFY(row->restoreButton()->isEnabled());
        QCOMPARE(_editor->activeDocument()->properties()->prompterShowCueMarker().value, !inherited);
        QVERIFY(_editor->documentDirty());
        QVERIFY(page.documentTitle()->dirtyMarker()->isVisible());

        // Restoring brings the application's value back; the document stays changed.
        row->restoreButton()->click();
        QCOMPARE(row->restoreButton()->text(), QStringLiteral("Value from the Settings Default"));
        QVERIFY(!row->restoreButton()->isEnabled());
        QCOMPARE(toggle->isChecked(), inherited);
        QCOMPARE(_editor->activeDocument()->properties()->prompterShowCueMarker().value,
                 global().appSettings.properties->prompterShowCueMarker().value);
        QVERIFY(_editor->documentDirty());
        port.topOverlay()->finish(std::nullopt);
        // Waits until the first sheet is gone; otherwise sheetContent() could find it again and
        // take it for the script's.
        QTRY_VERIFY(!port.topOverlay());

        // The active script's sheet: the script level, named, inheriting from the document.
        QTest::mouseClick(page.scriptTabBar(), Qt::LeftButton, {}, page.scriptTabBar()->tabRect(1).center());
        QTRY_COMPARE(_editor->activeDocument()->activeScriptIndex(), std::optional<int64_t>(1));
        auto *scriptButton = page.scriptContent()->findChild<SlidePanelButton *>(QStringLiteral("scriptProperties"));
        QVERIFY(scriptButton);
        scriptButton->onTap();
        QTRY_VERIFY(sheetContent());
        // The earlier pointer belonged to the finished sheet, so it has to be fetched again.
        sheet = sheetContent();
        QCOMPARE(sheet->form().properties(), _editor->activeDocument()->script(1).properties());
        QVERIFY(sheet->findChild<QLabel *>() && sheet->findChildren<QLabel *>().first()->text().contains(QStringLiteral("S2")));
        // A script inherits from its document and a document from the settings, so the button
        // names one level further down the chain than it did in the first sheet.
        QCOMPARE(sheet->row(QStringLiteral("editorFontSize"))->restoreButton()->text(),
                 QStringLiteral("Value from the Document Default"));
        // An editor display property restyles the script's editor.
        sheet->form().setValue(QStringLiteral("editorFontSize"), 40.0);
        QTRY_COMPARE(page.scriptContent()->currentDocument()->editor()->font().pixelSize(), 40);
        port.topOverlay()->finish(std::nullopt);
        QTRY_VERIFY(!port.topOverlay());
        // Puts the scripted port back before the local one goes out of scope.
        MiscHelper::setDialogPort(_dialogs);

        // Narrow: the document's properties are the document menu's last item.
        page.resize(700, 700);
        QTRY_VERIFY(!page.isWideLayout());
        // The wide layout's separate button must be gone, so that the properties are offered in
        // one place only.
        QVERIFY(!page.findChild<QPushButton *>(QStringLiteral("documentProperties")));
        const QList<QAction *> items = page.documentMenuButton()->menu()->actions();
        QCOMPARE(items.last()->text(), QStringLiteral("Document Properties"));
        QVERIFY(items.at(items.size() - 2)->isSeparator());
    }

    void theEditorRouteShowsThePage()
    {
        // The window comes first, so that there is something to carry out the navigation. The page
        // is created by the route here, not by showPage().
        MainWindow window(GlobalController::appProfile());
        NavigationPort::instance().toNamed(AppRoutes::editor);
        QVERIFY(qobject_cast<EditorPage *>(window.currentPage()));
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
KESTROVA_UI_TEST_MAIN(TestEditorPage)
#include "tst_editorpage.moc"
