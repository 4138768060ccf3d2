/*
 * Asks for a bookmark's label and optional shortcut in a custom dialog. The static entry point
 * settles the keyboard question on mobile, then describes the dialog through two callbacks: one
 * builds the form, the other checks it and stores the result. The form and the result live in
 * shared holders, because the form belongs to the dialog while the coroutine needs the values
 * after it has closed.
 */
#include "editor/bookmarkdialog.h"

#include "i18n/apptranslations.h"
#include "input/keyboardshortcutfield.h"
#include "misc/mischelper.h"
#include "profile/platformhelper.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace kestrova {

namespace {

constexpr int errorMaxLines = 8;

} // namespace

BookmarkDialog::BookmarkDialog(const QList<KeyboardInputCommand> &existingShortcuts, bool useOnScreenKeyboard,
                               QWidget *parent)
    : QWidget(parent),
      _label(new QLineEdit(this)),
      _error(new QLabel(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 0, 8, 0);
    column->setSpacing(4);

    auto *caption = new QLabel(AppTranslations::tr("editorBookmarkDialogLabelLabel"), this);
    column->addWidget(caption);
    _label->setAlignment(Qt::AlignCenter);
    _label->setAccessibleName(caption->text());
    column->addWidget(_label);
    _error->setWordWrap(true);
    _error->setTextFormat(Qt::PlainText);
    // Caps the error at eight lines so that a long message cannot push the shortcut field far
    // down.
    _error->setMaximumHeight(_error->fontMetrics().lineSpacing() * errorMaxLines);
    QPalette errorPalette = _error->palette();
    errorPalette.setColor(QPalette::WindowText, QColor(0xFFD32F2F));
    _error->setPalette(errorPalette);
    _error->hide();
    column->addWidget(_error);
    // Typing clears the error. textEdited reports changes by the user only, so setting the text
    // from code leaves the error standing.
    connect(_label, &QLineEdit::textEdited, this, [this] { setError({}); });
    column->addSpacing(32);

    KeyboardShortcutField::Options options;
    options.label = AppTranslations::tr("editorBookmarkDialogLabelShortcut");
    options.helper = AppTranslations::tr("editorBookmarkDialogHelperShortcut");
    options.useOnScreenKeyboard = useOnScreenKeyboard;
    // Passed on so that the field can refuse a shortcut that is already in use.
    options.existingShortcuts = existingShortcuts;
    options.allowNavigationKeys = false; // Escape, Space, the arrows and Tab are the prompter's
    // The callback keeps the latest capture in _shortcut; an empty value clears it, which leaves
    // the bookmark without a shortcut.
    _shortcutField = new KeyboardShortcutField(
        std::move(options), [this](const std::optional<KeyboardInputCommand> &key) { _shortcut = key; }, this);
    column->addWidget(_shortcutField);
}

QString BookmarkDialog::label() const
{
    return _label->text();
}

// An empty text hides the label, so it takes no room in the column while there is no error.
void BookmarkDialog::setError(const QString &text)
{
    _error->setText(text);
    _error->setVisible(!text.isEmpty());
}

QString BookmarkDialog::errorText() const
{
    return _error->text();
}

// The arguments are taken by value because the coroutine suspends and may outlive the caller's own
// copies.
QCoro::Task<std::optional<BookmarkDialog::Result>>
BookmarkDialog::showInputBookmark(QList<KeyboardInputCommand> existingShortcuts, QString title)
{
    bool useOnScreenKeyboard = false;
    if (PlatformHelper::isNativeMobile()) {
        QCoro::Task<std::optional<bool>> question = KeyboardShortcutField::shouldUseSoftKeyboard();
        const std::optional<bool> answer = co_await question;
        // Dismissing the keyboard question cancels the whole request before the form is shown.
        if (!answer)
            co_return std::nullopt;
        useOnScreenKeyboard = *answer;
    }

    // The form lives inside the dialog; the confirm step reads it while it is open.
    auto form = std::make_shared<QPointer<BookmarkDialog>>();
    // Filled by the confirm step only, and read after the dialog has closed and its form may be
    // gone.
    auto result = std::make_shared<std::optional<Result>>();
    CustomDialogRequest request;
    request.title = title;
    request.textConfirm = AppTranslations::tr("ok");
    request.textCancel = AppTranslations::tr("cancel");
    request.content.build = [form, existingShortcuts, useOnScreenKeyboard](QWidget *parent, const DialogClose &) {
        auto *dialog = new BookmarkDialog(existingShortcuts, useOnScreenKeyboard, parent);
        *form = dialog;
        return dialog;
    };
    request.onConfirm = [form, result](const DialogClose &close) {
        BookmarkDialog *dialog = *form;
        // A form that is gone counts as an empty label, so past the check below `dialog` is known
        // to be non-null.
        const QString label = dialog ? dialog->label() : QString();
        if (label.isEmpty()) {
            if (dialog)
                dialog->setError(AppTranslations::tr("editorBookmarkDialogErrorLabelEmpty"));
            // Returning without calling close() is what keeps the dialog open for another try.
            return;
        }
        *result = Result{label, dialog->shortcut()};
        // The value only marks the dialog as confirmed; the label and shortcut travel in `result`,
        // which must be set before this call.
        close(true);
    };
    QCoro::Task<DialogResult> shown = MiscHelper::showCustomDialog(std::move(request));
    const DialogResult answer = co_await shown;
    if (!answer)
        co_return std::nullopt;
    co_return *result;
}

} // namespace kestrova
