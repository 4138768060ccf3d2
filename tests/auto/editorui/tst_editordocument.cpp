// A script's editor page through the real widgets, headless: dirty state from typing and undo,
// the registered cursor, display properties, the toolbar (formats, text colour, sideways
// scrolling), and bookmarks (insertion, the card, the menu, the dialog, the jump, the stored form).
#include "kestrovauitest.h"
#include "kestrovaprogramtest.h"

#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "app/navigationport.h"
#include "command/keyboardinputcommand.h"
#include "command/logicalkeys.h"
#include "dialogs/customdialog.h"
#include "dialogs/widgetdialogport.h"
#include "document/bookmarkembed.h"
#include "document/universaldocument.h"
#include "editor/bookmarkdialog.h"
#include "editor/bookmarkmenubutton.h"
#include "editor/editorcontroller.h"
#include "editor/editordocument.h"
#include "editor/editormenu.h"
#include "editor/richtextcontroller.h"
#include "editor/scripttextedit.h"
#include "editor/toolbarscrollrow.h"
#include "editor/toolbartextcolorbutton.h"
#include "files/filehelper.h"
#include "files/scriptedfilepickerport.h"
#include "i18n/apptranslations.h"
#include "input/keyboardshortcutfield.h"
#include "misc/mischelper.h"
#include "misc/scripteddialogport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QToolButton>

using namespace kestrova;

namespace {

// Gives the stored form as one JSON string. Tests that compare the whole string depend on key
// order, on how the text is split into runs and on the closing newline.
QString contentText(const UniversalScript &script)
{
    return dumpJsonQ(script.content());
}

// Function keys have ids in a row, so the one after f1 is F2; the titles and error texts checked
// below show that name.
KeyboardInputCommand keyF2()
{
    return KeyboardInputCommand(LogicalKeys::f1 + 1, false, false, false);
}

} // namespace

// Each test gets fresh ports and an editor from init(), then usually calls showPage() to open a
// document on a real page widget. Input goes in as key presses, clicks or calls on the page and
// its controller; the outcome is read from the widgets and from the stored form given by
// contentText(). The dialog and shortcut field tests at the end open a window of their own instead
// and need no page.
class TestEditorDocument : public QObject
{
    Q_OBJECT

    QTemporaryDir _data;
    QTemporaryDir _files;
    std::unique_ptr<ScriptedPorts> _ports;
    // Borrowed from _ports and valid only until cleanup() releases them; the same holds for
    // _pickers.
    ScriptedDialogPort *_dialogs = nullptr;
    ScriptedFilePickerPort *_pickers = nullptr;
    std::unique_ptr<EditorController> _editor;
    // Built on references to the editor and one of its scripts, so it must be released before the
    // editor and before another document is opened.
    std::unique_ptr<EditorDocument> _page;

    // Looks the script up on each call, so after openDocument() it gives the script of the
    // document now open; a reference kept from before would not follow.
    UniversalScript &script(int index = 0) { return _editor->activeDocument()->script(index); }

    // A new document whose first script holds `text` in `format`, shown on a page `width` wide.
    EditorDocument &showPage(const QString &text = {}, int width = 700, int height = 500,
                             const QTextCharFormat &format = {})
    {
        run(_editor->newDocument());
        if (!text.isEmpty()) {
            QTextCursor cursor(script().document());
            cursor.insertText(text, format);
            // The starting text must not count as a change or an undo step. Without these two
            // calls the page could open as modified, and undo could take away the text the test
            // starts from.
            script().document()->setModified(false);
            script().document()->clearUndoRedoStacks();
        }
        _page = std::make_unique<EditorDocument>(0, *_editor, script());
        _page->resize(width, height);
        _page->show();
        _page->activateWindow();
        _page->editor()->setFocus();
        // Pending show, activation and layout events are handled first, so that the bookmark
        // positions are then worked out on a page that has its size.
        QCoreApplication::processEvents();
        _page->layoutBookmarks();
        return *_page;
    }

private Q_SLOTS:
    void initTestCase()
    {
        startHeadlessProgram(_data.path());
    }

    void init()
    {
        _ports = std::make_unique<ScriptedPorts>();
        _dialogs = &_ports->dialogs;
        _pickers = &_ports->pickers;
        // The global controller lives in a registry that outlasts a single test, so settings
        // changed by one test would otherwise reach the next.
        ControllerRegistry::instance().find<GlobalController>().appSettings = AppSettings::defaults();
        _editor = std::make_unique<EditorController>();
    }

    void cleanup()
    {
        // Page, editor, then ports: each is released before what it depends on. The navigation
        // port is a shared instance and is reset by hand.
        _page.reset();
        _editor.reset();
        NavigationPort::instance().reset();
        _ports.reset();
    }

    void typingMakesDirtyAndUndoingEverythingMakesClean()
    {
        EditorDocument &page = showPage();
        QSignalSpy updates(_editor.get(), &EditorController::updated);
        QVERIFY(!_editor->activeDocumentDirty());
        QTest::keyClicks(page.editor(), QStringLiteral("Hello"));
        QTest::keyClick(page.editor(), Qt::Key_Return);
        QTest::keyClicks(page.editor(), QStringLiteral("World"));
        QVERIFY(_editor->activeDocumentDirty());
        QVERIFY(updates.contains(QVariantList{QStringList{EditorController::widgetIdActiveDocumentDirty}}));
        // plainText() ends each paragraph with a newline, the last one included, which is why an
        // empty script reads as a single newline further down.
        QCOMPARE(script().plainText(), QStringLiteral("Hello\nWorld\n"));

        QToolButton *undo = page.toolButton(QStringLiteral("undo"));
        QVERIFY(undo->isEnabled());
        // The number of undo steps depends on how typing is grouped, so the loop runs until the
        // document is clean. The limit of 20 makes a document that stays dirty fail at the next
        // check instead of looping forever.
        for (int i = 0; i < 20 && _editor->activeDocumentDirty(); ++i)
            QTest::keyClick(page.editor(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!_editor->activeDocumentDirty());
        QCOMPARE(script().plainText(), QStringLiteral("\n"));
        QVERIFY(!undo->isEnabled());
        // Redo from the toolbar makes it dirty again.
        page.toolButton(QStringLiteral("redo"))->click();
        QVERIFY(_editor->activeDocumentDirty());
    }

    void theRegisteredCursorFollowsTheViewBothWays()
    {
        EditorDocument &page = showPage(QStringLiteral("One two three"));
        RichTextController &controller = _editor->getRichTextController(0);
        QCOMPARE(&controller, page.richTextController());
        QTest::keyClick(page.editor(), Qt::Key_End);
        // The text has 3 + 1 + 3 + 1 + 5 = 13 characters, so End puts the cursor at 13. Then the
        // other way: offsets 4 to 7, the end exclusive, select the word two in the view.
        QCOMPARE(controller.baseOffset(), 13);
        controller.updateSelection(4, 7);
        QCOMPARE(page.editor()->textCursor().selectedText(), QStringLiteral("two"));
        page.editor()->clearFocus();
        controller.requestFocus();
        QTRY_VERIFY(page.editor()->hasFocus());
    }

    void displayPropertiesFollowTheScriptOnEveryRedraw()
    {
        EditorDocument &page = showPage(QStringLiteral("Text"));
        script().properties()->setEditorFontSize(31);
        script().properties()->setEditorDefaultTextColor(QColor(Qt::red));
        _editor->update();
        QCOMPARE(page.editor()->font().pixelSize(), 31);
        QCOMPARE(script().document()->defaultFont().pixelSize(), 31);
        QCOMPARE(page.editor()->palette().color(QPalette::Text), QColor(Qt::red));
        // Display values are not stored in the text.
        QCOMPARE(contentText(script()), QStringLiteral(R"([{"insert":"Text\n"}])"));
    }

    void tappingTheBackgroundFocusesTheEditor()
    {
        EditorDocument &page = showPage();
        page.editor()->clearFocus();
        QVERIFY(!page.editor()->hasFocus());
        QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(1, page.height() - 2));
        QTRY_VERIFY(page.editor()->hasFocus());
    }

    void toolbarFormatsTheSelection()
    {
        EditorDocument &page = showPage(QStringLiteral("Hello World"));
        page.richTextController()->updateSelection(0, 5);
        page.toolButton(QStringLiteral("bold"))->click();
        page.toolButton(QStringLiteral("italic"))->click();
        page.toolButton(QStringLiteral("underline"))->click();
        QVERIFY(page.toolButton(QStringLiteral("bold"))->isChecked());
        page.setAlignment(Qt::AlignHCenter);
        // Character formats are stored on the five selected letters, while alignment belongs to
        // the paragraph and is stored on its closing newline. The text in between stays without
        // attributes.
        QCOMPARE(contentText(script()),
                 QStringLiteral(R"([{"insert":"Hello","attributes":{"bold":true,"italic":true,"underline":true}},)"
                                R"({"insert":" World"},{"insert":"\n","attributes":{"align":"center"}}])"));
        page.toolButton(QStringLiteral("bold"))->click();
        QVERIFY(!contentText(script()).contains(QStringLiteral("bold")));
    }

    // A click on a toolbar button leaves the keyboard in the text, so the format is typed next.
    void toolbarClickKeepsTheKeyboardInTheText_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("attribute");
        QTest::newRow("bold") << QStringLiteral("bold") << QStringLiteral("bold");
        QTest::newRow("italic") << QStringLiteral("italic") << QStringLiteral("italic");
        QTest::newRow("underline") << QStringLiteral("underline") << QStringLiteral("underline");
    }
    void toolbarClickKeepsTheKeyboardInTheText()
    {
        QFETCH(QString, button);
        QFETCH(QString, attribute);
        EditorDocument &page = showPage(QStringLiteral("Hello"));
        // With no selection at the end of the word, a format button changes only what is typed
        // next: Hello stays plain and the new letters get the attribute.
        page.richTextController()->moveCursorToPosition(5);
        QTRY_VERIFY(page.editor()->hasFocus());
        QTest::mouseClick(page.toolButton(button), Qt::LeftButton);
        QVERIFY(page.editor()->hasFocus());
        // The keys go to whichever widget has the focus, not to the editor by name, so a button
        // that took the focus would make the test fail.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" you"));
        QCOMPARE(contentText(script()),
                 QStringLiteral(R"([{"insert":"Hello"},{"insert":" you","attributes":{"%1":true}},{"insert":"\n"}])")
                     .arg(attribute));
    }

    // Ctrl+B, Ctrl+I and Ctrl+U are the toolbar's toggles; Ctrl+Y redoes like the platform's redo.
    void formatKeysToggleLikeTheToolbar()
    {
        EditorDocument &page = showPage(QStringLiteral("Hi"));
        page.richTextController()->moveCursorToPosition(2);
        // Without a selection the three keys only set the format for the next typed character, so
        // the exclamation mark becomes a run of its own with all three attributes.
        QTest::keyClick(page.editor(), Qt::Key_B, Qt::ControlModifier);
        QTest::keyClick(page.editor(), Qt::Key_I, Qt::ControlModifier);
        QTest::keyClick(page.editor(), Qt::Key_U, Qt::ControlModifier);
        QVERIFY(page.toolButton(QStringLiteral("bold"))->isChecked());
        QTest::keyClicks(page.editor(), QStringLiteral("!"));
        QCOMPARE(contentText(script()),
                 QStringLiteral(R"([{"insert":"Hi"},{"insert":"!","attributes":)"
                                R"({"bold":true,"italic":true,"underline":true}},{"insert":"\n"}])"));
        QTest::keyClick(page.editor(), Qt::Key_B, Qt::ControlModifier);
        QVERIFY(!page.toolButton(QStringLiteral("bold"))->isChecked());
        // The Ctrl+B just before changed no text and adds no undo step, so a single undo takes out
        // the exclamation mark, and it can still be redone.
        page.editor()->undo();
        QCOMPARE(page.editor()->toPlainText(), QStringLiteral("Hi"));
        QTest::keyClick(page.editor(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(page.editor()->toPlainText(), QStringLiteral("Hi!"));
    }

    // As at the start of any other line, text typed before the first letter takes its format.
    void typingAtTheVeryStartTakesTheFirstLettersFormat()
    {
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        EditorDocument &page = showPage(QStringLiteral("Hi"), 700, 500, bold);
        QCOMPARE(page.editor()->textCursor().position(), 0);
        QVERIFY(page.toolButton(QStringLiteral("bold"))->isChecked());
        QTest::keyClicks(page.editor(), QStringLiteral("Oh"));
        QVERIFY(page.toolButton(QStringLiteral("bold"))->isChecked());
        // And Ctrl+B turns it off from there.
        QTest::keyClick(page.editor(), Qt::Key_B, Qt::ControlModifier);
        QTest::keyClicks(page.editor(), QStringLiteral("!"));
        QCOMPARE(contentText(script()),
                 QStringLiteral(R"([{"insert":"Oh","attributes":{"bold":true}},{"insert":"!"},)"
                                R"({"insert":"Hi","attributes":{"bold":true}},{"insert":"\n"}])"));
    }

    // Typing is undone a word at a time, and a pause starts a step of its own.
    void undoStepsAreWords()
    {
        EditorDocument &page = showPage(QStringLiteral("Go"));
        page.richTextController()->moveCursorToPosition(2);
        QTest::keyClicks(page.editor(), QStringLiteral(" one two"));
        QTest::keyClick(page.editor(), Qt::Key_Return);
        QTest::keyClicks(page.editor(), QStringLiteral("three"));
        // Waits 100 ms longer than the pause limit, so that the next letters start a separate
        // step; without the wait, three and four would run together as one word.
        QTest::qWait(ScriptTextEdit::undoPauseMs + 100);
        QTest::keyClicks(page.editor(), QStringLiteral("four"));
        // The registered cursor follows the typing (a bookmark goes where the cursor is).
        QCOMPARE(page.richTextController()->baseOffset(), page.editor()->textCursor().position());
        // The texts expected after each undo, newest step first: four, three, the line break, two,
        // one with the space after it, and last the space typed first. A space thus closes the
        // step of the word before it, and the 18 typed keys make 6 steps.
        const QStringList steps{QStringLiteral("Go one two\nthree"), QStringLiteral("Go one two\n"),
                                QStringLiteral("Go one two"), QStringLiteral("Go one "), QStringLiteral("Go "),
                                QStringLiteral("Go")};
        for (const QString &expected : steps) {
            QTest::keyClick(page.editor(), Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(page.editor()->toPlainText(), expected);
        }
    }

    void clearFormattingKeepsBookmarks()
    {
        EditorDocument &page = showPage(QStringLiteral("Hello"));
        page.richTextController()->moveCursorToPosition(5);
        page.insertBookmark(QStringLiteral("Mark"), keyF2());
        // characterCount() includes the closing paragraph separator, which the cursor cannot pass,
        // so the last valid position is one less. Here Hello, a break, the card, a break and the
        // closing separator make 9, and the selection ends at 8.
        page.richTextController()->updateSelection(0, script().document()->characterCount() - 1);
        page.toolButton(QStringLiteral("bold"))->click();
        page.setAlignment(Qt::AlignRight);
        QVERIFY(contentText(script()).contains(QStringLiteral("bold")));
        page.richTextController()->updateSelection(0, script().document()->characterCount() - 1);
        page.toolButton(QStringLiteral("clear"))->click();
        // The bookmark's data is a string inside the JSON, so it is dumped once on its own to get
        // the quotes and escapes it has in the stored text.
        const QString expected = QStringLiteral(R"([{"insert":"Hello\n"},{"insert":{"bookmark":%1}},{"insert":"\n\n"}])")
                                     .arg(QString::fromStdString(Json(BookmarkEmbed::data(QStringLiteral("Mark"), keyF2()).toStdString()).dump()));
        QCOMPARE(contentText(script()), expected);
        // One undo step brings every format back.
        page.editor()->undo();
        QVERIFY(contentText(script()).contains(QStringLiteral("bold")));
        QVERIFY(contentText(script()).contains(QStringLiteral("bookmark")));
    }

    void textColorButton_data()
    {
        QTest::addColumn<QColor>("picked");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("whiteFill");
        QTest::newRow("white: white fill, theme icon") << QColor(Qt::white) << "#ffffff" << true;
        QTest::newRow("blue: blue icon") << QColor(0xFF2196F3) << "#2196f3" << false;
        // Red 0x80 with alpha 0x40 is stored with the alpha first, giving #40800000; the opaque
        // colours above are stored with six digits and no alpha.
        QTest::newRow("translucent keeps its alpha") << QColor(0x80, 0, 0, 0x40) << "#40800000" << false;
    }
    void textColorButton()
    {
        QFETCH(QColor, picked);
        QFETCH(QString, stored);
        QFETCH(bool, whiteFill);
        EditorDocument &page = showPage(QStringLiteral("Hello"));
        ToolbarTextColorButton *button = page.textColorButton();
        const QColor canvas = ControllerRegistry::instance().find<GlobalController>().themeData().palette.color(QPalette::Window);
        const QColor themeIcon = ControllerRegistry::instance().find<GlobalController>().themeData().palette.color(QPalette::ButtonText);
        QVERIFY(!button->isColorSet());
        QCOMPARE(button->fillColor(), canvas);
        page.richTextController()->updateSelection(0, 5);
        _dialogs->answers.append(ScriptedDialogPort::answer(picked));
        button->click();
        QTRY_VERIFY(contentText(script()).contains(stored));
        QCOMPARE(_dialogs->shown.last().title, std::optional<QString>(QStringLiteral("Select Color")));
        // The button shows the colour of the text at the cursor, so the cursor is set inside the
        // coloured word before the button is read.
        page.richTextController()->moveCursorToPosition(2);
        QVERIFY(button->isColorSet());
        QCOMPARE(button->isColorWhite(), whiteFill);
        // White is the one row shown as a fill, with the icon in the theme's colour; for the other
        // colours the fill stays the canvas and the icon takes the picked colour. rgba() compares
        // the alpha too, so the translucent row must keep 0x40 in the icon.
        QCOMPARE(button->fillColor(), whiteFill ? QColor(Qt::white) : canvas);
        QCOMPARE(button->iconColor().rgba(), whiteFill ? themeIcon.rgba() : picked.rgba());
    }

    void toolbarScrollsSidewaysWhenNarrow()
    {
        EditorDocument &page = showPage(QString(), 700);
        ToolbarScrollRow *row = page.toolbar();
        QCOMPARE(row->scrollArea()->horizontalScrollBar()->maximum(), 0);
        QVERIFY(!row->rightArrow()->isVisible());
        page.resize(200, 500);
        QTRY_VERIFY(row->scrollArea()->horizontalScrollBar()->maximum() > 0);
        QCOMPARE(row->height(), ToolbarScrollRow::rowHeight);
        QTRY_VERIFY(row->rightArrow()->isVisible());
        // The arrow is drawn inside the row, beside the items.
        QVERIFY(row->rect().contains(row->rightArrow()->geometry()));
        QVERIFY(!row->scrollArea()->geometry().intersects(row->rightArrow()->geometry()));
        QVERIFY(!row->leftArrow()->isVisible());
        row->rightArrow()->click();
        // At the left end there is only the right arrow; the left one shows once the row has moved
        // away from 0.
        QTRY_VERIFY(row->leftArrow()->isVisible());
        QVERIFY(row->scrollArea()->horizontalScrollBar()->value() > 0);
    }

    void bookmarkSplitsTheLineAndIsListed()
    {
        EditorDocument &page = showPage(QStringLiteral("Hello World"));
        QCOMPARE(page.bookmarkButton()->bookmarkMenu()->actions().size(), 1);
        QCOMPARE(page.bookmarkButton()->bookmarkMenu()->actions().first()->data().toString(), QStringLiteral("[keyAdd]"));
        QSignalSpy updates(_editor.get(), &EditorController::updated);
        page.richTextController()->moveCursorToPosition(5);
        page.insertBookmark(QStringLiteral("Intro"), std::nullopt);
        // Inserting at 5 puts the card, one object replacement character, on a line of its own and
        // leaves the rest, with its leading space, on the next line.
        QCOMPARE(script().plainText(), QStringLiteral("Hello\n\uFFFC\n World\n"));
        // Hello takes 0 to 4, the break is 5 and the card 6, so 7 is the place right after the
        // card.
        QCOMPARE(page.richTextController()->baseOffset(), 7);
        QTRY_COMPARE(page.bookmarkData().size(), 1);
        QVERIFY(updates.contains(QVariantList{QStringList{EditorDocument::bookmarkGroup(0)}}));
        const QList<QAction *> items = page.bookmarkButton()->bookmarkMenu()->actions();
        // The entry that adds, a separator and the bookmark. Without a shortcut its title starts
        // with N/A in brackets, and its data is the id that jumpToBookmark() takes.
        QCOMPARE(items.size(), 3);
        QVERIFY(items.at(1)->isSeparator());
        QCOMPARE(items.at(2)->text(), QStringLiteral("(N/A) Intro"));
        QCOMPARE(items.at(2)->data().toString(), page.bookmarkData().first().id);
        QVERIFY(page.bookmarkData().first().position > 0);
        // Deleting the card's character removes it from the list.
        page.editor()->undo();
        QTRY_COMPARE(page.bookmarkData().size(), 0);
        QCOMPARE(page.bookmarkButton()->bookmarkMenu()->actions().size(), 1);
    }

    void insertedBookmarkSurvivesSaveAndReopen()
    {
        EditorDocument &page = showPage(QStringLiteral("First\nSecond"));
        // Position 5 is the end of the first line, so the card gets the next line and an empty
        // line follows it, seen as the two newlines in front of Second.
        page.richTextController()->moveCursorToPosition(5);
        page.insertBookmark(QStringLiteral("Q&A"), keyF2());
        const QString path = _files.filePath(QStringLiteral("marked.kvud"));
        // A new document has no file yet, so saving asks the picker; its answer must be waiting
        // before the save starts.
        _pickers->pickedLocations.append(path);
        run(_editor->saveDocument());
        QVERIFY(!_editor->activeDocumentDirty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const Json stored = parseJson(file.readAll().toStdString());
        const Json &content = stored["scripts"][0]["document"];
        const Json expected = Json::array({Json{{"insert", "First\n"}},
                                           Json{{"insert", Json{{"bookmark", BookmarkEmbed::data(QStringLiteral("Q&A"), keyF2()).toStdString()}}}},
                                           Json{{"insert", "\n\nSecond\n"}}});
        QCOMPARE(QString::fromStdString(content.dump()), QString::fromStdString(expected.dump()));

        // The page refers to a script of the document that opening is about to replace, so it goes
        // first. The new page is then built by hand because showPage() would start a new document.
        _page.reset();
        _pickers->pickedFiles.append(QStringList(path));
        run(_editor->openDocument());
        _page = std::make_unique<EditorDocument>(0, *_editor, script());
        _page->resize(600, 400);
        _page->show();
        _page->layoutBookmarks();
        QCOMPARE(_page->bookmarkData().size(), 1);
        QCOMPARE(BookmarkEmbed::formatTitle(_page->bookmarkData().first().data), QStringLiteral("(F2) Q&A"));
        QCOMPARE(_page->getBookmarkShortcuts(), QList<KeyboardInputCommand>{keyF2()});
    }

    void choosingABookmarkScrollsItToTheTop()
    {
        QString text;
        for (int i = 0; i < 200; ++i)
            text += QStringLiteral("Line %1\n").arg(i);
        EditorDocument &page = showPage(text, 600, 300);
        page.richTextController()->moveCursorToPosition(script().document()->findBlockByNumber(120).position());
        page.insertBookmark(QStringLiteral("Deep"), std::nullopt);
        // Inserting may have scrolled the view, so the start is fixed at 0; the jump with an
        // unknown id must then leave it there.
        page.editor()->verticalScrollBar()->setValue(0);
        QTRY_COMPARE(page.bookmarkData().size(), 1);
        const double position = page.bookmarkData().first().position;
        QVERIFY(position > 1000);
        page.jumpToBookmark(QStringLiteral("no such id"));
        QCOMPARE(page.editor()->verticalScrollBar()->value(), 0);
        page.jumpToBookmark(page.bookmarkData().first().id);
        QTRY_COMPARE(page.editor()->verticalScrollBar()->value(), int(std::lround(position)));
        // The card's line is the first line in view.
        const QTextCursor top = page.editor()->cursorForPosition(QPoint(5, 30));
        QCOMPARE(top.block().text(), QString(QChar::ObjectReplacementCharacter));
    }

    void addBookmarkFromTheMenuThroughTheDialog()
    {
        EditorDocument &page = showPage(QStringLiteral("Hello"));
        page.richTextController()->moveCursorToPosition(5);
        // The scripted dialog presses OK; the form is never built, so the label is empty: refused.
        _dialogs->answers.append(ScriptedDialogPort::pressConfirm());
        page.bookmarkButton()->bookmarkMenu()->actions().first()->trigger();
        QTRY_COMPARE(_dialogs->shown.size(), 1);
        QCOMPARE(_dialogs->shown.last().title, std::optional<QString>(QStringLiteral("Add Bookmark")));
        QCOMPARE(_dialogs->shown.last().buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("OK")}));
        // Nothing is expected to happen, which cannot be polled for, so a late insertion gets 50
        // ms to show up before the text is compared.
        QTest::qWait(50);
        QCOMPARE(script().plainText(), QStringLiteral("Hello\n"));
    }

    void bookmarkDialogRefusesEmptyLabelAndUsedShortcut()
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        WidgetDialogPort port(QStringLiteral("Kestrova"), &window);
        // The real dialog port replaces the scripted one for this test. It is a local object, so
        // the scripted port must be put back before the function ends.
        MiscHelper::setDialogPort(&port);
        // The task runs up to the point where the dialog is open and then waits, which is why the
        // overlay can be found right away.
        auto task = BookmarkDialog::showInputBookmark({keyF2()}, QStringLiteral("Add Bookmark"));
        auto *dialog = qobject_cast<CustomDialog *>(port.topOverlay());
        QVERIFY(dialog);
        auto *form = dialog->findChild<BookmarkDialog *>();
        QVERIFY(form);
        QPushButton *ok = dialog->buttons().last();
        QCOMPARE(ok->text(), QStringLiteral("OK"));

        ok->click();
        QVERIFY(!task.isReady());
        QCOMPARE(form->errorText(), QStringLiteral("Label cannot be empty"));
        // The card grows with the error line: the whole form shows, nothing scrolls out of sight.
        auto *scroll = dialog->findChild<QScrollArea *>();
        QVERIFY(scroll);
        QTRY_VERIFY(scroll->viewport()->height() >= form->sizeHint().height());
        QTest::keyClicks(form->labelField(), QStringLiteral(" "));
        QVERIFY(form->errorText().isEmpty());

        // F2 is the shortcut of another bookmark of this script; Escape is the prompter's.
        KeyboardShortcutField *field = form->shortcutField();
        QVERIFY(!field->processKey(keyF2()));
        QCOMPARE(field->errorText(), QStringLiteral("Bookmark with shortcut: 'F2' is already exist"));
        QVERIFY(!field->processKey(KeyboardInputCommand(LogicalKeys::escape, false, false, false)));
        const KeyboardInputCommand f3(LogicalKeys::f1 + 2, false, false, false);
        QVERIFY(field->processKey(f3));
        QCOMPARE(form->shortcut(), std::optional<KeyboardInputCommand>(f3));

        ok->click();
        const auto result = QCoro::waitFor(task);
        QVERIFY(result);
        QCOMPARE(result->first, QStringLiteral(" ")); // a label of spaces is taken as typed
        QCOMPARE(result->second, std::optional<KeyboardInputCommand>(f3));
        MiscHelper::setDialogPort(_dialogs);
    }

    // The bookmark dialog from the keyboard alone: the label has the keyboard, Tab reaches the
    // shortcut field, which records a key and lets Return confirm; Escape cancels; Return and
    // Escape themselves are recorded only through the record button.
    void bookmarkDialogByKeyboardAlone_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("Return confirms") << true;
        QTest::newRow("Escape cancels") << false;
    }
    void bookmarkDialogByKeyboardAlone()
    {
        QFETCH(bool, confirm);
        QWidget window;
        window.resize(800, 600);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        WidgetDialogPort port(QStringLiteral("Kestrova"), &window);
        MiscHelper::setDialogPort(&port);
        auto task = BookmarkDialog::showInputBookmark({}, QStringLiteral("Add Bookmark"));
        auto *form = port.topOverlay()->findChild<BookmarkDialog *>();
        QVERIFY(form);
        // The focus may arrive after the dialog opens, so it is polled. From here on the keys go
        // to the focused widget, as they would from a real keyboard.
        QTRY_COMPARE(QApplication::focusWidget(), form->labelField());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Intro"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        KeyboardShortcutField *field = form->shortcutField();
        QCOMPARE(QApplication::focusWidget(), field->shortcutController());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_3);
        QCOMPARE(field->shortcutController()->text(), QStringLiteral("3"));
        // Tab and Shift+Tab move on without an error.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != field->shortcutController());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), field->shortcutController());
        QVERIFY(field->errorText().isEmpty());
        // By now the field holds 3 and has the focus again, so neither key may be recorded: Return
        // closes with a result and Escape without one.
        QTest::keyClick(QApplication::focusWidget(), confirm ? Qt::Key_Return : Qt::Key_Escape);
        const auto result = QCoro::waitFor(task);
        QCOMPARE(result.has_value(), confirm);
        // A cancelled dialog gives an empty optional, so the result is only read when confirmed.
        // The shortcut still being 3 shows that Tab and Return were not taken as keys.
        if (confirm) {
            QCOMPARE(result->first, QStringLiteral("Intro"));
            QCOMPARE(result->second->getKeyLabel(), QStringLiteral("3"));
        }
        MiscHelper::setDialogPort(_dialogs);
    }

    // The record button takes the next key whatever it is, Return included.
    void recordButtonTakesReturn()
    {
        QWidget window;
        window.resize(400, 300);
        std::optional<KeyboardInputCommand> reported;
        KeyboardShortcutField::Options options;
        options.allowNavigationKeys = true;
        auto *field = new KeyboardShortcutField(
            options, [&reported](const std::optional<KeyboardInputCommand> &key) { reported = key; }, &window);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *record = field->findChild<QToolButton *>(QStringLiteral("recordNextKey"));
        QVERIFY(record);
        // The click arms recording for a single key and moves the focus to the field; recording
        // ends by itself once that key arrives.
        record->click();
        QVERIFY(field->isRecordingNextKey());
        QCOMPARE(QApplication::focusWidget(), field->shortcutController());
        QTest::keyClick(field->shortcutController(), Qt::Key_Return);
        QVERIFY(reported);
        QCOMPARE(reported->logicalKeyId(), LogicalKeys::enter);
        QVERIFY(!field->isRecordingNextKey());
        // Not recording, Escape passes on to whoever holds the field.
        QTest::keyClick(field->shortcutController(), Qt::Key_Escape);
        QCOMPARE(reported->logicalKeyId(), LogicalKeys::enter);
    }
};

// The moc file is included below because a class with Q_OBJECT is defined in this source file
// itself; without it the class's meta-object code would be missing at link time.
KESTROVA_UI_TEST_MAIN(TestEditorDocument)
#include "tst_editordocument.moc"
