#pragma once

#include "misc/dialogport.h"

#include <QList>
#include <QStringList>

namespace kestrova {

// Headless DialogPort for tests: records every dialog and notice, and answers from a
// queue of scripted answers, one per custom dialog, confirm, input or bottom sheet (info
// dialogs answer nothing and take none). An empty queue dismisses the dialog.
class ScriptedDialogPort : public DialogPort
{
public:
    struct Answer
    {
        enum class Kind { value, dismiss, pressConfirm, pressAction };
        Kind kind = Kind::dismiss;
        QVariant value;
        int actionIndex = -1;
    };
    static Answer answer(const QVariant &value) { return {Answer::Kind::value, value, -1}; }
    static Answer dismiss() { return {}; }
    // Presses the confirm button: runs onConfirm (custom), true (confirm), the initial text (input).
    static Answer pressConfirm() { return {Answer::Kind::pressConfirm, {}, -1}; }
    static Answer pressAction(int index) { return {Answer::Kind::pressAction, {}, index}; }

    struct Shown
    {
        QString kind; // "custom", "info", "confirm", "input", "progress", "bottomSheet"
        std::optional<QString> title;
        QString text; // message, content text or initial text
        QStringList buttons;
        bool dismissible = true;
    };
    struct Snackbar
    {
        QString message;
        MiscHelperSnackbarTypes type;
    };

    QList<Answer> answers;
    QList<Shown> shown;
    QList<Snackbar> snackbars;
    bool progressVisible = false;
    // How often every open dialog was closed at once.
    int dialogsClosed = 0;

    QCoro::Task<DialogResult> showCustomDialog(CustomDialogRequest request) override;
    QCoro::Task<> showInfoDialog(QString message) override;
    QCoro::Task<std::optional<bool>> showConfirmDialog(QString message, std::optional<QString> title) override;
    QCoro::Task<std::optional<QString>> showInputDialog(QString initialText, QString title,
                                                        QString helperText) override;
    void showProgressDialog(QString text) override;
    void closeProgressDialog() override;
    QCoro::Task<DialogResult> showBottomSheet(BottomSheetRequest request) override;
    void showSnackbar(QString message, MiscHelperSnackbarTypes type) override;
    void closeDialogs() override;

private:
    Answer nextAnswer();
};

} // namespace kestrova
