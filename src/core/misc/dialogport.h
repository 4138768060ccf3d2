#pragma once

#include "misc/mischelpersnackbartypes.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class QWidget;

namespace kestrova {

// What a dialog or sheet is closed with; std::nullopt when dismissed without a value.
using DialogResult = std::optional<QVariant>;
// Closes the dialog (or sheet) it was handed by, answering the given value.
using DialogClose = std::function<void(const DialogResult &result)>;

// The content of a dialog or bottom sheet. Core code describes it as text; screens may
// instead give a factory that builds their own widget (the widgets port calls it, the
// scripted port never does). The factory receives the closer of its dialog.
struct DialogContent
{
    QString text;
    bool markdown = false;
    std::function<QWidget *(QWidget *parent, const DialogClose &close)> build;

    static DialogContent plain(const QString &text) { return {text, false, {}}; }
    static DialogContent fromMarkdown(const QString &text) { return {text, true, {}}; }
};

struct DialogAction
{
    QString label;
    std::function<void(const DialogClose &close)> action;
};

struct CustomDialogRequest
{
    DialogContent content;
    // std::nullopt: the application title; empty: no title at all.
    std::optional<QString> title;
    // std::nullopt: "OK" for the confirm button; no cancel button.
    std::optional<QString> textConfirm;
    std::optional<QString> textCancel;
    // Without onConfirm the dialog has no buttons at all (custom actions and cancel included).
    std::function<void(const DialogClose &close)> onConfirm;
    QList<DialogAction> customActions;
    bool barrierDismissible = true;

    // Button labels from the start of the row: custom actions, cancel, confirm; none without onConfirm.
    QStringList buttonLabels() const;
    // The title to show; empty means no title bar.
    QString resolvedTitle(const QString &appTitle) const { return title.value_or(appTitle); }
};

struct BottomSheetRequest
{
    DialogContent content;
    bool enableDrag = true;
    bool isDismissible = true;
};

// How controllers reach the user. The widgets implementation draws real dialogs; tests
// install ScriptedDialogPort. Every dialog is modal and answers once it is closed.
class DialogPort
{
public:
    virtual ~DialogPort() = default;

    virtual QCoro::Task<DialogResult> showCustomDialog(CustomDialogRequest request) = 0;
    virtual QCoro::Task<> showInfoDialog(QString message) = 0;
    // true when confirmed, std::nullopt otherwise.
    virtual QCoro::Task<std::optional<bool>> showConfirmDialog(QString message, std::optional<QString> title) = 0;
    // The entered text when confirmed (possibly empty), std::nullopt otherwise.
    virtual QCoro::Task<std::optional<QString>> showInputDialog(QString initialText, QString title,
                                                                QString helperText) = 0;
    // Stays until closeProgressDialog(); not dismissible by the user.
    virtual void showProgressDialog(QString text) = 0;
    virtual void closeProgressDialog() = 0;
    virtual QCoro::Task<DialogResult> showBottomSheet(BottomSheetRequest request) = 0;
    // Queued: each notice is shown for its full duration after the previous one.
    virtual void showSnackbar(QString message, MiscHelperSnackbarTypes type) = 0;
    // Closes every dialog and sheet still open, the progress dialog too; each answers none.
    virtual void closeDialogs() = 0;
};

} // namespace kestrova
