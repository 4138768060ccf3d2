/*
 * Edits a document owned elsewhere and mirrors its cursor to and from a RichTextController. Cursor
 * signals push anchor and position to the controller, and its selectionChanged pulls them back;
 * both directions compare first, which stops the echo. Key presses are sorted into typing and
 * everything else to decide where undo steps begin, and pasted content is reduced to plain text
 * with uniform line ends.
 */
#include "editor/scripttextedit.h"

#include "editor/richtextcontroller.h"

#include <QAbstractUndoItem>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

namespace kestrova {

namespace {

// Does nothing when undone or redone; put first into an edit block with the next typed
// character, it keeps the document from merging that character into the step before.
class UndoStepMark : public QAbstractUndoItem
{
public:
    void undo() override {}
    void redo() override {}
};

} // namespace

ScriptTextEdit::ScriptTextEdit(RichTextController &controller, QWidget *parent)
    : QTextEdit(parent),
      _controller(&controller)
{
    setDocument(controller.document());
    // The cursor setDocument leaves carries the document's default format, which text typed
    // before the first letter would take instead of that letter's own.
    setTextCursor(QTextCursor(controller.document()));
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Pulled before the connections exist, so the controller's selection replaces the fresh cursor
    // at 0 and not the other way round.
    pullSelection();
    connect(this, &QTextEdit::cursorPositionChanged, this, &ScriptTextEdit::pushSelection);
    connect(this, &QTextEdit::selectionChanged, this, &ScriptTextEdit::pushSelection);
    connect(&controller, &RichTextController::selectionChanged, this, &ScriptTextEdit::pullSelection);
    connect(&controller, &RichTextController::focusRequested, this, [this] {
        setFocus(Qt::OtherFocusReason);
        ensureCursorVisible();
    });
}

// Anchor and position are passed separately to keep the direction: selecting backwards from 8 to 3
// gives base 8 and extent 3.
void ScriptTextEdit::pushSelection()
{
    const QTextCursor cursor = textCursor();
    if (_controller && (_controller->baseOffset() != cursor.anchor() || _controller->extentOffset() != cursor.position()))
        _controller->updateSelection(cursor.anchor(), cursor.position());
}

void ScriptTextEdit::pullSelection()
{
    if (!_controller)
        return;
    QTextCursor cursor = textCursor();
    if (cursor.anchor() == _controller->baseOffset() && cursor.position() == _controller->extentOffset())
        return;
    // The first call moves the anchor along with the position; the second leaves the anchor behind
    // and so spans the selection.
    cursor.setPosition(_controller->baseOffset());
    cursor.setPosition(_controller->extentOffset(), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void ScriptTextEdit::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    Q_EMIT focusChanged(true);
}

void ScriptTextEdit::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    Q_EMIT focusChanged(false);
}

void ScriptTextEdit::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    // Enter and Backspace carry control characters, which are not printable, so they take the
    // other branch; a space counts as typing.
    const bool typing = text.size() == 1 && text.at(0).isPrint()
                        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
                        && !isReadOnly();
    if (!typing) {
        QTextEdit::keyPressEvent(event);
        // No cursor position equals -1, so the next typed character starts a new step.
        _typedUpTo = -1;
        return;
    }
    const QChar typed = text.at(0);
    QTextCursor cursor = textCursor();
    // Typing "ab cd" makes two steps: "c" follows a space and starts the second, so undo removes
    // "cd" first and then "ab ". The position test comes before the timer, which is therefore read
    // only after it has been started.
    const bool newStep = cursor.hasSelection() || cursor.position() != _typedUpTo
                         || _sinceTyped.elapsed() >= undoPauseMs || (!typed.isSpace() && _lastTyped.isSpace());
    if (newStep) {
        // The block joins the mark and the character, so one undo takes back both.
        cursor.beginEditBlock();
        document()->appendUndoItem(new UndoStepMark);
        QTextEdit::keyPressEvent(event);
        cursor.endEditBlock();
    } else {
        QTextEdit::keyPressEvent(event);
    }
    // Read again after the base class has handled the key, since inserting moves the cursor.
    _typedUpTo = textCursor().position();
    _lastTyped = typed;
    _sinceTyped.start();
}

bool ScriptTextEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasText();
}

void ScriptTextEdit::insertFromMimeData(const QMimeData *source)
{
    QString text = source->text();
    text.remove(QChar::ObjectReplacementCharacter);
    // Every line end becomes one line feed, so a pasted "\r\n" is not two lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Must follow the "\r\n" replacement; only lone carriage returns are left here.
    text.replace(u'\r', u'\n');
    text.replace(QChar::ParagraphSeparator, u'\n');
    // Inserting through the cursor replaces a selection.
    textCursor().insertText(text);
    ensureCursorVisible();
}

} // namespace kestrova
