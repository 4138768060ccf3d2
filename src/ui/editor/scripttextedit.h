#pragma once

#include "editor/richtextcontroller.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTextEdit>

namespace kestrova {

// The editing area of one script: a QTextEdit over the script's own QTextDocument (so undo
// history and modified state live with the script, not with the view), its cursor kept in step
// with the script's RichTextController both ways. Pasted content arrives as plain text: foreign
// rich text has structures the stored format cannot hold, and an object character without its
// format would turn into a bookmark nobody made. Typing is undone a word at a time, as in
// other editors: a new undo step starts at each word, after a pause and after the cursor moved.
class ScriptTextEdit : public QTextEdit
{
    Q_OBJECT

public:
    ScriptTextEdit(RichTextController &controller, QWidget *parent = nullptr);

    RichTextController *controller() const { return _controller; }

    // A pause in typing this long starts a new undo step.
    static constexpr int undoPauseMs = 1000;

Q_SIGNALS:
    void focusChanged(bool hasFocus);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void pushSelection();
    void pullSelection();

    QPointer<RichTextController> _controller;
    // Where the last typed character ended, -1 when the next one starts a step anyway.
    int _typedUpTo = -1;
    QChar _lastTyped;
    QElapsedTimer _sinceTyped;
};

} // namespace kestrova
