/*
 * Plays the user's part in dialogs without drawing anything. Each dialog call first records what
 * would have been shown, then, if it expects an answer, takes the next one from the queue and maps
 * it to a result. No coroutine here waits for anything, so the answers must be queued before the
 * code under test opens its dialogs. Progress and close calls only update the visible flag and a
 * counter.
 */
#include "misc/scripteddialogport.h"

#include "i18n/apptranslations.h"

#include <memory>

namespace kestrova {

// Answers are used up in the order they were added.
ScriptedDialogPort::Answer ScriptedDialogPort::nextAnswer()
{
    return answers.isEmpty() ? dismiss() : answers.takeFirst();
}

QCoro::Task<DialogResult> ScriptedDialogPort::showCustomDialog(CustomDialogRequest request)
{
    // Recorded before any callback runs, so a dialog opened from within onConfirm appears after
    // this one in the list.
    shown.append({QStringLiteral("custom"), request.title, request.content.text, request.buttonLabels(),
                  request.barrierDismissible});
    const Answer next = nextAnswer();
    // onConfirm may keep the closer; the first close wins, later ones are ignored.
    auto closedWith = std::make_shared<std::optional<DialogResult>>();
    // The outer optional tells whether the dialog was closed, the inner one with what, so closing
    // with std::nullopt still counts as the first close. The shared pointer is captured by value,
    // which keeps a closer usable after this coroutine has ended.
    const DialogClose close = [closedWith](const DialogResult &value) {
        if (!*closedWith)
            *closedWith = value;
    };
    DialogResult result;
    switch (next.kind) {
    case Answer::Kind::value:
        result = next.value;
        break;
    case Answer::Kind::dismiss:
        break;
    case Answer::Kind::pressConfirm:
        // Without onConfirm there is no button to press: the dialog is dismissed instead.
        if (request.onConfirm)
            request.onConfirm(close);
        break;
    case Answer::Kind::pressAction:
        // Custom actions exist only alongside onConfirm, so without it, or with an index out of
        // range, the dialog counts as dismissed.
        if (request.onConfirm && next.actionIndex >= 0 && next.actionIndex < request.customActions.size())
            request.customActions.at(next.actionIndex).action(close);
        break;
    }
    // Checked as soon as the callback returns. If it has not called the closer by then, the result
    // is none, and a later close changes nothing.
    if (*closedWith)
        result = **closedWith;
    co_return result;
}

QCoro::Task<> ScriptedDialogPort::showInfoDialog(QString message)
{
    shown.append({QStringLiteral("info"), std::nullopt, message, {AppTranslations::tr("ok")}, false});
    co_return;
}

QCoro::Task<std::optional<bool>> ScriptedDialogPort::showConfirmDialog(QString message, std::optional<QString> title)
{
    shown.append({QStringLiteral("confirm"), title, message,
                  {AppTranslations::tr("cancel"), AppTranslations::tr("ok")}, false});
    const Answer next = nextAnswer();
    // A scripted false gives std::nullopt, not false, in line with the port's contract.
    if (next.kind == Answer::Kind::pressConfirm || (next.kind == Answer::Kind::value && next.value.toBool()))
        co_return true;
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> ScriptedDialogPort::showInputDialog(QString initialText, QString title,
                                                                        QString helperText)
{
    Q_UNUSED(helperText);
    shown.append({QStringLiteral("input"), title, initialText,
                  {AppTranslations::tr("cancel"), AppTranslations::tr("ok")}, true});
    const Answer next = nextAnswer();
    if (next.kind == Answer::Kind::pressConfirm)
        co_return initialText;
    // The value is converted to text, so answer(42) yields "42". Dismissals and action presses
    // fall through to none.
    if (next.kind == Answer::Kind::value)
        co_return next.value.toString();
    co_return std::nullopt;
}

void ScriptedDialogPort::showProgressDialog(QString text)
{
    shown.append({QStringLiteral("progress"), std::nullopt, text, {}, false});
    progressVisible = true;
}

void ScriptedDialogPort::closeProgressDialog()
{
    progressVisible = false;
}

void ScriptedDialogPort::closeDialogs()
{
    progressVisible = false;
    // Counts calls, whether or not anything was open.
    ++dialogsClosed;
}

QCoro::Task<DialogResult> ScriptedDialogPort::showBottomSheet(BottomSheetRequest request)
{
    shown.append({QStringLiteral("bottomSheet"), std::nullopt, request.content.text, {}, request.isDismissible});
    const Answer next = nextAnswer();
    // Sheets have no buttons here, so press answers act as a dismissal.
    co_return next.kind == Answer::Kind::value ? DialogResult(next.value) : std::nullopt;
}

void ScriptedDialogPort::showSnackbar(QString message, MiscHelperSnackbarTypes type)
{
    snackbars.append({message, type});
}

} // namespace kestrova
