#pragma once

#include "misc/dialogport.h"

#include <QPointer>
#include <QWidget>

namespace kestrova {

// A modal layer over a whole window: a dimming barrier with one card on it. Tapping the
// barrier (or Escape) dismisses it when allowed. It is keyboard-modal too: focus stays
// inside while it is up (Tab cycles through its own controls), the window's shortcuts do
// not fire, and focus returns where it was once it closes. It answers once through
// finished(), also when its window goes away first, and deletes itself afterwards.
class DialogOverlay : public QWidget
{
    Q_OBJECT

public:
    DialogOverlay(QWidget *host, bool barrierDismissible);
    ~DialogOverlay() override;

    void open();
    void finish(const DialogResult &result);
    // A closer that is safe to call after the overlay is gone.
    DialogClose closer();

    const DialogResult &result() const { return _result; }
    bool isFinished() const { return _finished; }
    bool barrierDismissible() const { return _barrierDismissible; }
    // What dims the window behind a modal layer: black at 54 %.
    static QColor barrierColor();

Q_SIGNALS:
    void finished();

protected:
    // Where the card sits; presses outside it reach the barrier.
    virtual QRect cardGeometry() const = 0;
    virtual void layoutCard() = 0;
    // Takes the keyboard when the layer opens; none: the layer itself.
    virtual QWidget *initialFocus() const { return nullptr; }

    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Whether this is the uppermost overlay still up on its window.
    bool isTopOverlay() const;
    void keepFocusInside(QWidget *focused);

    QPointer<QWidget> _focusBefore;
    bool _barrierDismissible;
    bool _finished = false;
    DialogResult _result;
};

} // namespace kestrova
