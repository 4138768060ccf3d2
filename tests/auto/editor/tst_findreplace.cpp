/*
 * Checks the search in a script's text and the find and replace form built on it. Most tests fill
 * a document through openText(), drive the form's methods on the controller and read the outcome
 * from the last findPerformedChanged signal, the selection and the plain text. The form's methods
 * are passed the index of the current match, and the tests follow how it steps, wraps and returns
 * to 0 after a replacement. The search function itself is tested apart, on a bare document without
 * an editor.
 */
#include "kestrovatest.h"
#include "kestrovaprogramtest.h"

#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "editor/editorcontroller.h"
#include "editor/richtextcontroller.h"
#include "editor/scripttabcontroller.h"
#include "editor/textsearchhelper.h"
#include "files/filehelper.h"
#include "files/scriptedfilepickerport.h"
#include "i18n/apptranslations.h"
#include "misc/mischelper.h"
#include "misc/scripteddialogport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

using namespace kestrova;

class TestFindReplace : public QObject
{
    Q_OBJECT

    QTemporaryDir _data;
    std::unique_ptr<ScriptedPorts> _ports;
    ScriptedDialogPort *_dialogs = nullptr;
    ScriptedFilePickerPort *_pickers = nullptr;
    std::unique_ptr<EditorController> _editor;
    // Made by openText() for the first script and registered with the editor, which moves its
    // selection to the current match.
    std::unique_ptr<RichTextController> _selection;
    // Records the form's signals from the controller's creation on; formState() reads its last
    // entry.
    std::unique_ptr<QSignalSpy> _form;

    // The first script whichever tab is active, so after a tab change this is not the text being
    // searched.
    QTextDocument *text() const { return _editor->activeDocument()->script(0).document(); }

    // A new document whose script holds `content` (line feeds start new lines), its editor
    // registered as a page would register it.
    void openText(const QString &content)
    {
        QCoro::waitFor(_editor->newDocument());
        // One insertion, so the content is an undo step of its own and undoing a later replacement
        // does not remove it.
        QTextCursor(text()).insertText(content);
        _selection = std::make_unique<RichTextController>(text());
        _editor->registerEditorDocumentController(0, _selection.get());
    }

    // The form's last state as "performed count index".
    QString formState() const
    {
        // Keeps a form that has sent no signal apart from one that reported "hidden 0 0".
        if (_form->isEmpty())
            return QStringLiteral("<none>");
        const QList<QVariant> last = _form->last();
        return QStringLiteral("%1 %2 %3")
            .arg(last.at(0).toBool() ? QStringLiteral("shown") : QStringLiteral("hidden"))
            .arg(last.at(1).toInt())
            .arg(last.at(2).toInt());
    }

    // Gives the selection as "from-to" with the end exclusive. Base and extent are sorted first,
    // because a selection may run backwards.
    QString selected() const
    {
        const int from = std::min(_selection->baseOffset(), _selection->extentOffset());
        const int to = std::max(_selection->baseOffset(), _selection->extentOffset());
        return QStringLiteral("%1-%2").arg(from).arg(to);
    }

    QString plainText() const { return text()->toPlainText(); }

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
        _form = std::make_unique<QSignalSpy>(_editor.get(), &EditorController::findPerformedChanged);
    }

    // The spy and the selection go before the editor they look at, and the ports last.
    void cleanup()
    {
        _form.reset();
        _selection.reset();
        _editor.reset();
        _ports.reset();
    }

    void searchFindsEveryMatchLineByLine_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<QList<int>>("offsets");
        QTest::newRow("ignores case") << "The theme" << "the" << QList<int>{0, 4};
        // Matches may overlap: the search goes on one character after a match's start, not after
        // its end.
        QTest::newRow("overlapping") << "aaa" << "aa" << QList<int>{0, 1};
        // Offsets count through the whole document with one position for each line end: "ab" and
        // its end take 0 to 2, so the B of the second line is at 4 and the last b at 7.
        QTest::newRow("offsets across lines") << "ab\nAB\nxb" << "b" << QList<int>{1, 4, 7};
        // A line is searched together with its end, so "b\n" matches at 1, while the next row's
        // needle reaches into the following line and finds nothing.
        QTest::newRow("line end is searchable") << "ab\ncd" << "b\n" << QList<int>{1};
        QTest::newRow("never spans two lines") << "ab\ncd" << "b\nc" << QList<int>{};
        // A trimmed needle would match at 1 and 5; with its space kept it fits only at 4.
        QTest::newRow("leading space as typed") << "ax a x" << " x" << QList<int>{4};
        QTest::newRow("folded, not lengthened") << QStringLiteral("İx ix") << "x" << QList<int>{1, 4};
        QTest::newRow("empty needle") << "abc" << "" << QList<int>{};
    }

    void searchFindsEveryMatchLineByLine()
    {
        QFETCH(QString, content);
        QFETCH(QString, needle);
        QFETCH(QList<int>, offsets);
        QTextDocument document;
        QTextCursor(&document).insertText(content);
        QCOMPARE(TextSearchHelper::search(document, needle), offsets);
    }

    // Searching again for the same text moves to the next match after the given index: with two
    // matches, 0 leads to 1 and 1 wraps to 0. The cycle method does the same in either direction,
    // so going back from 0 gives 1.
    void findStepsAndWraps()
    {
        openText(QStringLiteral("The theme"));
        QSignalSpy highlighted(_editor.get(), &EditorController::findMatchHighlighted);
        _editor->formFindReplaceFindText(QStringLiteral("the"), 0);
        QCOMPARE(formState(), QStringLiteral("shown 2 0"));
        QCOMPARE(selected(), QStringLiteral("0-3"));
        QCOMPARE(highlighted.last(), (QList<QVariant>{0, 3}));

        _editor->formFindReplaceFindText(QStringLiteral("the"), 0);
        QCOMPARE(formState(), QStringLiteral("shown 2 1"));
        QCOMPARE(selected(), QStringLiteral("4-7"));
        _editor->formFindReplaceFindText(QStringLiteral("the"), 1);
        QCOMPARE(formState(), QStringLiteral("shown 2 0"));

        _editor->formFindReplaceCycleResults(0, false);
        QCOMPARE(formState(), QStringLiteral("shown 2 1"));
        QCOMPARE(selected(), QStringLiteral("4-7"));
        _editor->formFindReplaceCycleResults(1, true);
        QCOMPARE(formState(), QStringLiteral("shown 2 0"));

        // Nothing found: shown as "0", nothing highlighted, stepping changes nothing.
        const int highlights = int(highlighted.count());
        _editor->formFindReplaceFindText(QStringLiteral("xyz"), 0);
        QCOMPARE(formState(), QStringLiteral("shown 0 0"));
        _editor->formFindReplaceCycleResults(0, true);
        QCOMPARE(formState(), QStringLiteral("shown 0 0"));
        QCOMPARE(highlighted.count(), highlights);
    }

    void replacingOneHighlightsTheFirstRemaining()
    {
        openText(QStringLiteral("the cat, the dog, the end"));
        _editor->formFindReplaceFindText(QStringLiteral("the"), 0);
        // The repeated search moves on to the second match, so the replacement below does not
        // start from the first.
        _editor->formFindReplaceFindText(QStringLiteral("the"), 0);
        QCOMPARE(formState(), QStringLiteral("shown 3 1"));
        _editor->formFindReplaceReplaceText(QStringLiteral("a"), 1);
        QCOMPARE(plainText(), QStringLiteral("the cat, a dog, the end"));
        // Two matches remain, at 0 and 16. The highlight returns to the first of them, not to the
        // one after the replaced word.
        QCOMPARE(formState(), QStringLiteral("shown 2 0"));
        QCOMPARE(selected(), QStringLiteral("0-3"));
        QCOMPARE(_editor->findText(), QStringLiteral("the"));
    }

    void replaceAllEndsAndReplacesTheOriginalMatches_data()
    {
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("matchesAfter");
        // The last column counts matches of "the" in the result. The original has four, so a
        // replacement without the needle leaves 0, one that contains it once leaves 4, and
        // "thethe" leaves 8.
        QTest::newRow("plain") << "a" << "a cat. ame a.\na" << 0;
        QTest::newRow("same text") << "the" << "the cat. theme the.\nthe" << 4;
        QTest::newRow("other case") << "THE" << "THE cat. THEme THE.\nTHE" << 4;
        // A replacement that contains the needle would go on for ever if the search restarted on
        // the changed text, so only the four original matches may be replaced.
        QTest::newRow("contains it") << "<The>" << "<The> cat. <The>me <The>.\n<The>" << 4;
        QTest::newRow("twice") << "thethe" << "thethe cat. thetheme thethe.\nthethe" << 8;
        QTest::newRow("empty") << "" << " cat. me .\n" << 0;
    }

    void replaceAllEndsAndReplacesTheOriginalMatches()
    {
        QFETCH(QString, replacement);
        QFETCH(QString, expected);
        QFETCH(int, matchesAfter);
        openText(QStringLiteral("The cat. theme THE.\nthe"));
        _editor->formFindReplaceFindText(QStringLiteral("the"), 0);
        // Works on the matches of the search before it, so the find call has to come first.
        _editor->formFindReplaceReplaceAllText(replacement);
        QCOMPARE(plainText(), expected);
        // The search runs again over the result.
        QCOMPARE(formState(), QStringLiteral("shown %1 0").arg(matchesAfter));
        QCOMPARE(_editor->findResults().size(), matchesAfter);

        // One undo step takes it all back.
        text()->undo();
        QCOMPARE(plainText(), QStringLiteral("The cat. theme THE.\nthe"));
    }

    void replaceAllOfOverlappingMatchesReplacesTheFirstOfEach()
    {
        openText(QStringLiteral("aaa aaaa"));
        _editor->formFindReplaceFindText(QStringLiteral("aa"), 0);
        // Matches start at 0 and 1 in the first word and at 4, 5 and 6 in the second, five in all.
        QCOMPARE(formState(), QStringLiteral("shown 5 0"));
        _editor->formFindReplaceReplaceAllText(QStringLiteral("b"));
        // Going from left to right, a match that overlaps one already taken is skipped: 0, 4 and 6
        // are replaced, while 1 and 5 are not. The third and the last "a" make up the rest: "ba"
        // and "bb".
        QCOMPARE(plainText(), QStringLiteral("ba bb"));
        QCOMPARE(formState(), QStringLiteral("shown 0 0"));
    }

    void replaceNeverActsOnStaleOffsets()
    {
        openText(QStringLiteral("one the two the"));
        _editor->formFindReplaceFindText(QStringLiteral("the"), 0);
        _editor->formFindReplaceFindText(QStringLiteral("the"), 0);
        QCOMPARE(formState(), QStringLiteral("shown 2 1"));

        // The text moves under the stored offsets while the editor has no focus.
        QTextCursor(text()).insertText(QStringLiteral(">>"));
        _editor->formFindReplaceReplaceText(QStringLiteral("a"), 1);
        // The second match was stored at 12 and now starts at 14. Replacing at the old offset
        // would have cut into "two", so the text has to be searched again first.
        QCOMPARE(plainText(), QStringLiteral(">>one the two a"));
        QCOMPARE(formState(), QStringLiteral("shown 1 0"));

        // The highlighted match is gone: nothing is replaced, outside the text or elsewhere.
        QTextCursor end(text());
        end.movePosition(QTextCursor::End);
        // The last ten characters are " the two a", which leaves five characters, while the
        // remaining match was at 6, beyond the new end.
        end.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 10);
        end.removeSelectedText();
        QCOMPARE(plainText(), QStringLiteral(">>one"));
        _editor->formFindReplaceReplaceText(QStringLiteral("a"), 0);
        QCOMPARE(plainText(), QStringLiteral(">>one"));
        QCOMPARE(formState(), QStringLiteral("shown 0 0"));
    }

    void aFocusedEditorOrAnotherTabForgetsTheSearch()
    {
        openText(QStringLiteral("The theme"));
        _editor->formFindReplaceFindText(QStringLiteral("the"), 0);
        // Losing the focus keeps the search, since the user leaves the text for the form; gaining
        // it means the text may be edited, so the search is dropped.
        _editor->editorDocumentFocusListener(false);
        QCOMPARE(formState(), QStringLiteral("shown 2 0"));
        _editor->editorDocumentFocusListener(true);
        QCOMPARE(formState(), QStringLiteral("hidden 0 0"));
        QVERIFY(_editor->findText().isEmpty());
        QVERIFY(_editor->findResults().isEmpty());

        // Answers the dialog in which addScript() asks for the new script's name.
        _dialogs->answers.append(ScriptedDialogPort::answer(QStringLiteral("Second")));
        QCoro::waitFor(_editor->addScript());
        _editor->formFindReplaceFindText(QStringLiteral("the"), 0);
        // Index 0, and not a step to 1, shows that the earlier search for the same text was really
        // forgotten.
        QCOMPARE(formState(), QStringLiteral("shown 2 0"));
        _editor->scriptTabController()->animateTo(1);
        QCOMPARE(formState(), QStringLiteral("hidden 0 0"));
        QVERIFY(_editor->findResults().isEmpty());
        // The second script is searched now.
        _editor->formFindReplaceFindText(QStringLiteral("the"), 0);
        // The first script still has two matches, so a count of 0 can only come from the empty
        // second one.
        QCOMPARE(formState(), QStringLiteral("shown 0 0"));
    }
};

KESTROVA_CORE_TEST_MAIN(TestFindReplace)
#include "tst_findreplace.moc"
