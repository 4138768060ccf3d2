#pragma once

#include "dialogs/dialogoverlay.h"

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;

namespace kestrova {

// The general dialog: optional centred title, scrollable content and, only with
// onConfirm, a row of outlined buttons (custom actions, cancel, confirm).
class CustomDialog : public DialogOverlay
{
    Q_OBJECT

public:
    CustomDialog(QWidget *host, const CustomDialogRequest &request, const QString &appTitle);

    // The whole title, empty when the dialog has no title bar.
    QString titleText() const;
    QList<QPushButton *> buttons() const { return _buttons; }
    QWidget *content() const { return _content; }

protected:
    QRect cardGeometry() const override;
    void layoutCard() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QFrame *_card;
    QString _titleText;
    QLabel *_title = nullptr;
    QScrollArea *_scroll;
    QWidget *_content;
    QList<QPushButton *> _buttons;
};

} // namespace kestrova
