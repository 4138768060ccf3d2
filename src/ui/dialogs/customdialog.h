#pragma once

#include "dialogs/dialogoverlay.h"

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;

namespace kestrova {

// The general dialog: optional centred title, scrollable content and, only with
// onConfirm, a row of outlined buttons (custom actions, cancel, confirm). From the keyboard:
// Return presses the focused button, else the confirm button (drawn as the default one);
// Escape presses the cancel button, else dismisses where a tap outside would, else presses
// the confirm button when that only closes the dialog (setEscapeConfirms). It opens with the
// keyboard on its first text field, else on the confirm button.
class CustomDialog : public DialogOverlay
{
    Q_OBJECT

public:
    CustomDialog(QWidget *host, const CustomDialogRequest &request, const QString &appTitle);

    // The whole title, empty when the dialog has no title bar.
    QString titleText() const;
    QList<QPushButton *> buttons() const { return _buttons; }
    QWidget *content() const { return _content; }
    QPushButton *defaultButton() const { return _default; }
    // For a dialog whose one button just closes it (an information): Escape presses it.
    void setEscapeConfirms(bool on) { _escapeConfirms = on; }

protected:
    QRect cardGeometry() const override;
    void layoutCard() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    QWidget *initialFocus() const override;

private:
    QFrame *_card;
    QString _titleText;
    QLabel *_title = nullptr;
    QScrollArea *_scroll;
    QWidget *_content;
    QList<QPushButton *> _buttons;
    QPushButton *_default = nullptr;
    QPushButton *_cancel = nullptr;
    bool _escapeConfirms = false;
};

} // namespace kestrova
