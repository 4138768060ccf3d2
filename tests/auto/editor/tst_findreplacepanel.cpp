/*
 * Drives the find and replace form with simulated keys and clicks, next to a text view that shows
 * a real document. init() builds the same setup for each test: scripted dialog answers, an editor
 * whose new document holds one fixed sentence, a cursor controller registered for script 0, and a
 * window with the text and the form. The tests type through typeSearch(), then read the result
 * from the counter, the highlight given by marked(), the buttons and the focus. The raw pointers
 * point into objects that the smart pointers or the window own, so the order in cleanup() matters.
 */
#include "kestrovauitest.h"
#include "kestrovaprogramtest.h"

#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "editor/editorcontroller.h"
#include "editor/findreplacepanel.h"
#include "editor/richtextcontroller.h"
#include "files/filehelper.h"
#include "files/scriptedfilepickerport.h"
#include "i18n/apptranslations.h"
#include "misc/mischelper.h"
#include "misc/scripteddialogport.h"
#include "widgets/slidepanel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace kestrova;

class TestFindReplacePanel : public QObject
{
    Q_OBJECT

    QTemporaryDir _data;
    std::unique_ptr<ScriptedPorts> _ports;
    ScriptedDialogPort *_dialogs = nullptr;
    ScriptedFilePickerPort *_pickers = nullptr;
    std::unique_ptr<EditorController> _editor;
    std::unique_ptr<RichTextController> _selection;
    std::unique_ptr<QWidget> _area;
    QTextEdit *_text = nullptr;
    FindReplacePanel *_panel = nullptr;

    // Extra selections are highlights laid over the view, so the real text cursor is not looked at
    // here. Entries whose cursor selects nothing are passed over, and the first real range is
    // given as start and end, the end exclusive: 0-3 covers characters 0, 1 and 2.
    QString marked() const
    {
        for (const QTextEdit::ExtraSelection &selection : _text->extraSelections()) {
            if (selection.cursor.hasSelection())
                return QStringLiteral("%1-%2").arg(selection.cursor.selectionStart()).arg(selection.cursor.selectionEnd());
        }
        return QStringLiteral("none");
    }

    // The label must match exactly. A wrong one ends the whole run through qFatal, so callers can
    // use the result without a null check.
    QPushButton *button(const QString &label) const
    {
        for (QPushButton *candidate : _panel->findChildren<QPushButton *>()) {
            if (candidate->text() == label)
                return candidate;
        }
        qFatal("no button %s", qPrintable(label));
    }

    // Selecting all first makes the typed characters replace the previous search instead of adding
    // to it.
    void typeSearch(const QString &text)
    {
        _panel->findField()->selectAll();
        QTest::keyClicks(_panel->findField(), text);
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
        _editor = std::make_unique<EditorController>();
        QCoro::waitFor(_editor->newDocument());
        QTextDocument *script = _editor->activeDocument()->script(0).document();
        QTextCursor(script).insertText(QStringLiteral("The theme of the day"));
        _selection = std::make_unique<RichTextController>(script);
        _editor->registerEditorDocumentController(0, _selection.get());

        _area = std::make_unique<QWidget>();
        _area->resize(700, 400);
        auto *layout = new QVBoxLayout(_area.get());
        _text = new QTextEdit(_area.get());
        _text->setDocument(script);
        layout->addWidget(_text);
        _panel = new FindReplacePanel(*_editor, _area.get());
        _panel->setTextEdit(_text);
        _area->show();
        _area->activateWindow();
        // Focus can only be checked in an active window; when the window does not become active,
        // the test stops here.
        QVERIFY(QTest::qWaitForWindowActive(_area.get()));
        _text->setFocus();
    }

    void cleanup()
    {
        // The window goes first because its form was given the editor and its text view shows the
        // editor's document. The ports go last, after the editor.
        _area.reset();
        _selection.reset();
        _editor.reset();
        _ports.reset();
    }

    void enterStepsShiftEnterStepsBackEscapeCloses()
    {
        _panel->setOpen(true);
        QVERIFY(_panel->findField()->hasFocus());
        QTRY_VERIFY(_panel->slidePanel()->animationValue() == 0.0);

        typeSearch(QStringLiteral("the"));
        QTest::keyClick(_panel->findField(), Qt::Key_Return);
        QCOMPARE(_panel->counterText(), QStringLiteral("1/3"));
        // The search ignores case and finds parts of words: 0-3 is The, 4-7 the start of theme,
        // 13-16 the later the.
        QCOMPARE(marked(), QStringLiteral("0-3"));
        // The text keeps no focus: typing goes on in the form.
        QVERIFY(!_text->hasFocus());
        QTest::keyClick(_panel->findField(), Qt::Key_Enter);
        QCOMPARE(_panel->counterText(), QStringLiteral("2/3"));
        QCOMPARE(marked(), QStringLiteral("4-7"));
        // Two steps back from match 2 go to 1 and then round the start to the last one, 3.
        QTest::keyClick(_panel->findField(), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClick(_panel->findField(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(_panel->counterText(), QStringLiteral("3/3"));
        QCOMPARE(marked(), QStringLiteral("13-16"));
        QVERIFY(button(QStringLiteral("Replace"))->isEnabled());

        QTest::keyClick(_panel->findField(), Qt::Key_Escape);
        QVERIFY(!_panel->isOpen());
        QCOMPARE(marked(), QStringLiteral("none"));
        QVERIFY(_text->hasFocus());
        QTRY_VERIFY(_panel->slidePanel()->isHidden());
    }

    void blankSearchesNothingAndEditingClearsTheCounter()
    {
        _panel->setOpen(true);
        typeSearch(QStringLiteral("   "));
        QTest::keyClick(_panel->findField(), Qt::Key_Return);
        QCOMPARE(_panel->counterText(), QString());
        QVERIFY(_editor->findText().isEmpty());

        typeSearch(QStringLiteral("zzz"));
        QTest::keyClick(_panel->findField(), Qt::Key_Return);
        QCOMPARE(_panel->counterText(), QStringLiteral("0"));
        QVERIFY(!button(QStringLiteral("Replace"))->isEnabled());
        QVERIFY(!button(QStringLiteral("All"))->isEnabled());

        typeSearch(QStringLiteral("day"));
        QCOMPARE(_panel->counterText(), QString());
        QTest::keyClick(_panel->findField(), Qt::Key_Return);
        QCOMPARE(_panel->counterText(), QStringLiteral("1/1"));
    }

    void clickingIntoTheTextForgetsTheSearch()
    {
        _panel->setOpen(true);
        typeSearch(QStringLiteral("the"));
        QTest::keyClick(_panel->findField(), Qt::Key_Return);
        QCOMPARE(_panel->counterText(), QStringLiteral("1/3"));
        QTest::mouseClick(_text->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(_text->hasFocus());
        QCOMPARE(_panel->counterText(), QString());
        QCOMPARE(marked(), QStringLiteral("none"));
        QVERIFY(!button(QStringLiteral("Replace"))->isEnabled());
    }

    void replaceAndReplaceAllAfterTheQuestion()
    {
        _panel->setOpen(true);
        typeSearch(QStringLiteral("the"));
        QTest::keyClick(_panel->findField(), Qt::Key_Return);
        QTest::keyClick(_panel->findField(), Qt::Key_Return);
        QTest::keyClicks(_panel->replaceField(), QStringLiteral("a"));
        // Two searches made the second match current, so only the start of theme is replaced. Two
        // matches are left, and the counter then stands on the first of them.
        QTest::mouseClick(button(QStringLiteral("Replace")), Qt::LeftButton);
        QCOMPARE(_text->toPlainText(), QStringLiteral("The ame of the day"));
        QCOMPARE(_panel->counterText(), QStringLiteral("1/2"));

        // Answers are queued before the click because the dialog takes its answer while the click
        // is handled. Dismissing the question must leave the text as it was.
        _dialogs->answers.append(ScriptedDialogPort::dismiss());
        QTest::mouseClick(button(QStringLiteral("All")), Qt::LeftButton);
        QCOMPARE(_dialogs->shown.last().text, QStringLiteral("Replace all occurrences, continue?"));
        QCOMPARE(_text->toPlainText(), QStringLiteral("The ame of the day"));
        _dialogs->answers.append(ScriptedDialogPort::answer(true));
        QTest::mouseClick(button(QStringLiteral("All")), Qt::LeftButton);
        QCOMPARE(_text->toPlainText(), QStringLiteral("a ame of a day"));
        QCOMPARE(_panel->counterText(), QStringLiteral("0"));
    }
};

KESTROVA_UI_TEST_MAIN(TestFindReplacePanel)
#include "tst_findreplacepanel.moc"
