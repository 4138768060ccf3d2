#pragma once

#include <QObject>
#include <QTextCursor>

class QTextDocument;

namespace kestrova {

// The selection of one script's editor over the script's own QTextDocument. The script's
// editor page makes one, keeps its text view's cursor in step with it and takes the keyboard
// focus when asked; the editor controller reads and moves the cursor through it (starting the
// prompter at the cursor, following the prompter back). The cursor follows edits of the text.
class RichTextController : public QObject
{
    Q_OBJECT

public:
    explicit RichTextController(QTextDocument *document, QObject *parent = nullptr);

    QTextDocument *document() const { return _cursor.document(); }

    // Document offsets of the selection's fixed end and of its moving end (the cursor).
    int baseOffset() const { return _cursor.anchor(); }
    int extentOffset() const { return _cursor.position(); }

    // Offsets beyond the text are moved to its end.
    void updateSelection(int base, int extent);
    void moveCursorToPosition(int offset) { updateSelection(offset, offset); }

    // Asks the editor view to take the keyboard focus.
    void requestFocus();

Q_SIGNALS:
    void selectionChanged();
    void focusRequested();

private:
    QTextCursor _cursor;
};

} // namespace kestrova
