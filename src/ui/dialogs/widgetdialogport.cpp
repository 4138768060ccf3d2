/*
 * Turns requests for dialogs, sheets and notices into overlays on a host window and hands their
 * answers back to awaiting coroutines. Awaited overlays go through run(), which presents the
 * overlay and resumes the caller from the event loop once it has finished. The progress dialog is
 * only presented, since nobody awaits it. Overlays delete themselves, so they are held through
 * guarded pointers. Snackbars take a separate path through their own queue.
 */
#include "dialogs/widgetdialogport.h"

#include "dialogs/bottomsheet.h"
#include "dialogs/customdialog.h"
#include "dialogs/dialogstyle.h"
#include "dialogs/progressspinner.h"
#include "dialogs/snackbarqueue.h"
#include "i18n/apptranslations.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace kestrova {

namespace {

// Hands the line edit back through `field`, so that the confirm step can read the text from
// outside the content widget.
QWidget *inputContent(const QString &initialText, const QString &helperText, QPointer<QLineEdit> &field, QWidget *parent)
{
    auto *content = new QWidget(parent);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(DialogStyle::textMargin, 0, DialogStyle::textMargin, 0);
    auto *edit = new QLineEdit(initialText, content);
    edit->selectAll();
    // Focus waits for the next event loop pass, when the content has been placed in its dialog.
    // With the edit as context the call is dropped if the edit is deleted first.
    QTimer::singleShot(0, edit, [edit] { edit->setFocus(Qt::PopupFocusReason); });
    column->addWidget(edit);
    if (!helperText.isEmpty()) {
        auto *helper = new QLabel(helperText, content);
        helper->setWordWrap(true);
        // Limits how far a long helper text can stretch the dialog: at a line spacing of 15 it
        // gets at most 120 pixels.
        helper->setMaximumHeight(helper->fontMetrics().lineSpacing() * 8);
        QPalette palette = helper->palette();
        palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
        helper->setPalette(palette);
        column->addWidget(helper);
    }
    field = edit;
    return content;
}

QWidget *progressContent(const QString &text, QWidget *parent)
{
    auto *content = new QWidget(parent);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(DialogStyle::textMargin, 0, DialogStyle::textMargin, 8);
    row->setSpacing(16);
    row->addWidget(new ProgressSpinner(content, 4));
    auto *label = new QLabel(text, content);
    label->setWordWrap(true);
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * 8);
    row->addWidget(label, 1);
    return content;
}

} // namespace

DialogOverlay *WidgetDialogPort::topOverlay() const
{
    return _top;
}

WidgetDialogPort::WidgetDialogPort(const QString &appTitle, QWidget *host, QObject *parent)
    : QObject(parent)
    , _appTitle(appTitle)
    , _host(host)
    , _snackbars(new SnackbarQueue([this] { return this->host(); }, this))
{
}

WidgetDialogPort::~WidgetDialogPort() = default;

// Prefers the host that was set, then the active window, then the first visible top-level widget.
// The answer can be null, so callers check it before building an overlay.
QWidget *WidgetDialogPort::host() const
{
    if (_host)
        return _host;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->isVisible())
            return top;
    }
    return nullptr;
}

// Presents the overlay and suspends until it has finished. The result is shared with the slot
// below and outlives the overlay.
QCoro::Task<DialogResult> WidgetDialogPort::run(DialogOverlay *overlay)
{
    // The wait is relayed through a timer of ours: an overlay that dies with its window
    // would take a queued wake-up on itself down with it.
    auto result = std::make_shared<DialogResult>();
    auto *relay = new QTimer(this);
    relay->setSingleShot(true);
    relay->setInterval(0);
    // Connected before the overlay opens, so an early finish is not missed. The result is copied
    // inside the slot because the overlay deletes itself after the signal.
    connect(overlay, &DialogOverlay::finished, relay, [result, overlay, relay] {
        *result = overlay->result();
        relay->start();
    });
    present(overlay);
    // Even if the overlay finished while opening, the zero timer fires only from the event loop,
    // by which time this wait is in place.
    co_await qCoro(relay, &QTimer::timeout);
    relay->deleteLater();
    co_return *result;
}

void WidgetDialogPort::present(DialogOverlay *overlay)
{
    _top = overlay;
    // Clears out the entries whose overlays have been deleted since, which keeps the list from
    // growing with each dialog.
    _open.removeAll(nullptr);
    _open.append(overlay);
    overlay->open();
}

void WidgetDialogPort::closeDialogs()
{
    // Newest first, as the user would close them; each finish() wakes its awaiting caller later.
    const QList<QPointer<DialogOverlay>> open = std::exchange(_open, {});
    // The list was taken out first, so an overlay presented while this loop runs lands in the new
    // list and stays open.
    for (auto it = open.crbegin(); it != open.crend(); ++it) {
        if (*it)
            (*it)->finish(std::nullopt);
    }
}

QCoro::Task<DialogResult> WidgetDialogPort::showCustomDialog(CustomDialogRequest request)
{
    QWidget *window = host();
    if (!window)
        co_return std::nullopt;
    co_return co_await run(new CustomDialog(window, request, _appTitle));
}

QCoro::Task<> WidgetDialogPort::showInfoDialog(QString message)
{
    CustomDialogRequest request;
    request.content = DialogContent::plain(message);
    // The caller gets no value from this dialog, so the button closes it with an empty result.
    request.onConfirm = [](const DialogClose &close) { close(std::nullopt); };
    request.barrierDismissible = false;
    QWidget *window = host();
    if (!window)
        co_return;
    // Built here and not through showCustomDialog(), because the Escape behaviour has to be set on
    // the dialog before it opens.
    auto *dialog = new CustomDialog(window, request, _appTitle);
    // Its one button only closes it: Escape does the same.
    dialog->setEscapeConfirms(true);
    co_await run(dialog);
}

// Answers true or none, never false: cancelling and having no window both come back as none.
QCoro::Task<std::optional<bool>> WidgetDialogPort::showConfirmDialog(QString message, std::optional<QString> title)
{
    CustomDialogRequest request;
    request.content = DialogContent::plain(message);
    request.title = std::move(title);
    request.textCancel = AppTranslations::tr("cancel");
    request.onConfirm = [](const DialogClose &close) { close(QVariant(true)); };
    request.barrierDismissible = false;
    const DialogResult answer = co_await showCustomDialog(std::move(request));
    if (answer && answer->toBool())
        co_return true;
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> WidgetDialogPort::showInputDialog(QString initialText, QString title,
                                                                      QString helperText)
{
    // The edit does not exist until the dialog builds its content, so both callbacks share this
    // slot: build fills it and confirm reads it.
    auto field = std::make_shared<QPointer<QLineEdit>>();
    CustomDialogRequest request;
    request.title = std::move(title);
    request.content.build = [initialText, helperText, field](QWidget *parent, const DialogClose &) {
        return inputContent(initialText, helperText, *field, parent);
    };
    request.textCancel = AppTranslations::tr("cancel");
    request.onConfirm = [field](const DialogClose &close) { close(QVariant(*field ? (*field)->text() : QString())); };
    const DialogResult answer = co_await showCustomDialog(std::move(request));
    // No answer means cancelled or no window; confirming an empty field still answers, with an
    // empty string.
    if (!answer)
        co_return std::nullopt;
    co_return answer->toString();
}

void WidgetDialogPort::showProgressDialog(QString text)
{
    QWidget *window = host();
    if (!window)
        return;
    // Only one progress dialog is up at a time. The old one must be finished before _progress is
    // overwritten, or nothing here could close it by that pointer.
    closeProgressDialog();
    CustomDialogRequest request;
    request.content.build = [text](QWidget *parent, const DialogClose &) { return progressContent(text, parent); };
    request.barrierDismissible = false;
    _progress = new CustomDialog(window, request, _appTitle);
    present(_progress);
}

void WidgetDialogPort::closeProgressDialog()
{
    // Does nothing when no progress dialog was shown or its overlay is already deleted.
    if (_progress)
        _progress->finish(std::nullopt);
}

QCoro::Task<DialogResult> WidgetDialogPort::showBottomSheet(BottomSheetRequest request)
{
    QWidget *window = host();
    if (!window)
        co_return std::nullopt;
    co_return co_await run(new BottomSheet(window, request));
}

void WidgetDialogPort::showSnackbar(QString message, MiscHelperSnackbarTypes type)
{
    _snackbars->enqueue(message, type);
}

} // namespace kestrova
