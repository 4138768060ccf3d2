/*
 * Edits a private copy of the action assignments and hands it to the settings on save(). The add
 * dialogs collect a choice in a member, then pass it to assign(), which asks before taking an
 * input away from other actions. Edits end in markChanged(), which sets the unsaved flag and
 * announces new rows. Flows that wait for a dialog or picker hold a QPointer to the editor and
 * test it after waiting, because the editor may be destroyed meanwhile. Inputs are compared
 * through sameInput(), so adding, moving and removing agree on what counts as the same.
 */
#include "settingsscreen/actionassignmenteditor.h"

#include "app/asynchelper.h"
#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "command/gestureinputcommand.h"
#include "command/mediainputcommand.h"
#include "files/filehelper.h"
#include "i18n/apptranslations.h"
#include "input/mediaeventservice.h"
#include "misc/mischelper.h"
#include "settings/appsettings.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace kestrova {

namespace {

// Gives an empty string when the value has no entry in the list.
template <typename E>
QString titleOf(const QList<std::pair<E, QString>> &titles, E value)
{
    for (const auto &[key, title] : titles) {
        if (key == value)
            return title;
    }
    return {};
}

const QString fileExtension = QStringLiteral("json");

// The owners passed in come from ownersBesides(), which reports titled actions only, so the empty
// fallback just satisfies the optional.
QString ownerTitles(const QList<PrompterActions> &owners)
{
    QStringList titles;
    for (const PrompterActions owner : owners)
        titles.append(ActionAssignmentEditor::actionTitle(owner).value_or(QString()));
    return titles.join(QStringLiteral(", "));
}

} // namespace

// The assignments are copied, so edits leave the settings untouched until save(). The controller
// is held by reference and must outlive the editor.
ActionAssignmentEditor::ActionAssignmentEditor(GlobalController &controller, std::function<void()> closeSheet,
                                               QObject *parent)
    : QObject(parent),
      _controller(controller),
      _closeSheet(std::move(closeSheet)),
      _workingCopy(controller.appSettings.actionAssignments)
{
}

QList<ActionAssignmentEditor::Row> ActionAssignmentEditor::rows() const
{
    QList<Row> rows;
    for (const auto &[action, inputs] : _workingCopy) {
        // An action without a title gets no row but stays in the working copy, so save() carries
        // its inputs along unchanged.
        if (const std::optional<QString> title = actionTitle(action))
            rows.append({action, *title, inputs});
    }
    return rows;
}

std::optional<QString> ActionAssignmentEditor::actionTitle(PrompterActions action)
{
    for (const auto &[key, title] : AppSettings::actionAssignmentTitles()) {
        if (key == action)
            return title;
    }
    return std::nullopt;
}

// Throws for a record that is not a keyboard, gesture or media input. A gesture or media type
// missing from the title list gives an empty title instead.
QString ActionAssignmentEditor::inputTitle(const BaseCommand &input)
{
    if (const auto key = input.as<KeyboardInputCommand>())
        return key->getKeyLabel();
    if (const auto gesture = input.as<GestureInputCommand>())
        return titleOf(AppSettings::gestureInputTitles(), gesture->gestureType());
    if (const auto media = input.as<MediaInputCommand>())
        return titleOf(AppSettings::mediaInputTitles(), media->mediaEventType());
    throw std::runtime_error("Unexpected commandType for an action assignment: "
                             + std::string(enumName(input.type())));
}

// Also serves as a check: readFile() calls it just for the exception it throws on a record that
// cannot be assigned.
ActionAssignmentEditor::InputKind ActionAssignmentEditor::inputKind(const BaseCommand &input)
{
    switch (input.type()) {
    case CommandTypes::keyboardInput:
        return InputKind::keyboard;
    case CommandTypes::gestureInput:
        return InputKind::gesture;
    case CommandTypes::mediaInput:
        return InputKind::media;
    default:
        break;
    }
    throw std::runtime_error("Unexpected commandType for an action assignment: "
                             + std::string(enumName(input.type())));
}

bool ActionAssignmentEditor::sameInput(const BaseCommand &a, const BaseCommand &b)
{
    // Two keyboard records with the same label count as one key even if they differ otherwise,
    // since the user could not tell them apart by title. Any other pair, mixed kinds included,
    // falls through to plain equality.
    if (a.is<KeyboardInputCommand>() && b.is<KeyboardInputCommand>())
        return inputTitle(a) == inputTitle(b);
    return a == b;
}

bool ActionAssignmentEditor::addInput(PrompterActions action, const BaseCommand &input)
{
    // This is a copy of the list, empty for an action with no entry, so the result has to be put
    // back with insert().
    QList<BaseCommand> inputs = _workingCopy.value(action);
    for (const BaseCommand &existing : inputs) {
        if (sameInput(existing, input))
            return false;
    }
    inputs.append(input);
    _workingCopy.insert(action, std::move(inputs));
    markChanged();
    return true;
}

// Searches rows() rather than the working copy, so an untitled action that holds the input is not
// reported and assign() will not take it away.
QList<PrompterActions> ActionAssignmentEditor::ownersBesides(PrompterActions action, const BaseCommand &input) const
{
    QList<PrompterActions> owners;
    for (const Row &row : rows()) {
        if (row.action == action)
            continue;
        if (std::any_of(row.inputs.cbegin(), row.inputs.cend(),
                        [&input](const BaseCommand &existing) { return sameInput(existing, input); }))
            owners.append(row.action);
    }
    return owners;
}

// Takes the input by value because the coroutine goes on after its caller has returned, when a
// reference could dangle.
QCoro::Task<> ActionAssignmentEditor::assign(PrompterActions action, BaseCommand input)
{
    // Collected before the dialog opens, so the actions named in the question are the ones that
    // lose the input on confirmation.
    const QList<PrompterActions> owners = ownersBesides(action, input);
    if (owners.isEmpty()) {
        addInput(action, input);
        co_return;
    }
    const QPointer<ActionAssignmentEditor> self(this);
    CustomDialogRequest request;
    request.content = DialogContent::plain(AppTranslations::tr(
        "actionAssignmentContentMoveInput",
        QStringList{inputTitle(input), ownerTitles(owners), actionTitle(action).value_or(QString())}));
    request.textConfirm = AppTranslations::tr("actionAssignmentContentMoveInputMove");
    request.textCancel = AppTranslations::tr("actionAssignmentContentMoveInputKeep");
    request.onConfirm = [](const DialogClose &closeDialog) { closeDialog(QVariant(true)); };
    const DialogResult moved = co_await MiscHelper::showCustomDialog(std::move(request));
    // The pointer is tested first: once the editor is gone, no member may be touched. An empty
    // result means the move was not confirmed, and nothing has been changed up to here.
    if (!self || !moved)
        co_return;
    // With two owners and a third action as target, the input leaves both lists and then joins the
    // third. Each list is read again here instead of being kept from before the dialog, so edits
    // made meanwhile survive.
    for (const PrompterActions owner : owners) {
        QList<BaseCommand> inputs = _workingCopy.value(owner);
        inputs.removeIf([&input](const BaseCommand &existing) { return sameInput(existing, input); });
        _workingCopy.insert(owner, std::move(inputs));
    }
    // addInput() announces the change only when it adds. If the action already had the input it
    // answers false, yet the owners' lists were edited above, so the change must be announced
    // here.
    if (!addInput(action, input))
        markChanged();
}

QString ActionAssignmentEditor::pendingKeyboardNotice() const
{
    if (!_pendingKeyboard)
        return {};
    // Relies on addKeyboardInput() having stored the dialog's action; that action is skipped, so a
    // key it already has itself gives no notice.
    const QList<PrompterActions> owners = ownersBesides(_keyboardDialogAction, *_pendingKeyboard);
    if (owners.isEmpty())
        return {};
    return AppTranslations::tr("actionAssignmentContentShortcutTaken",
                               QStringList{_pendingKeyboard->getKeyLabel(), ownerTitles(owners)});
}

QCoro::Task<> ActionAssignmentEditor::remove(PrompterActions action, BaseCommand input)
{
    const QPointer<ActionAssignmentEditor> self(this);
    const std::optional<bool> confirmed = co_await MiscHelper::showConfirmDialog(
        AppTranslations::tr("actionAssignmentContentChipConfirmRemove",
                            QStringList() << inputTitle(input) << actionTitle(action).value_or(QString())));
    // A dialog that ends without an answer counts as a refusal.
    if (!self || !confirmed.value_or(false))
        co_return;
    // The list is read after the wait, so inputs added while the dialog was open are kept.
    QList<BaseCommand> inputs = _workingCopy.value(action);
    inputs.removeIf([&input](const BaseCommand &existing) { return sameInput(existing, input); });
    _workingCopy.insert(action, std::move(inputs));
    markChanged();
}

QCoro::Task<> ActionAssignmentEditor::addKeyboardInput(PrompterActions action)
{
    const QPointer<ActionAssignmentEditor> self(this);
    // Both members are set before the signal, so a listener that asks for pendingKeyboardNotice()
    // does not see the key or action of an earlier dialog.
    _pendingKeyboard.reset();
    _keyboardDialogAction = action;
    Q_EMIT addDialogOpened(InputKind::keyboard, action);

    CustomDialogRequest request;
    request.title = AppTranslations::tr("actionAssignmentContentTagAddKeyboardFor",
                                        QStringList(actionTitle(action).value_or(QString())));
    request.content.build = _dialogContents.keyboard;
    request.textCancel = AppTranslations::tr("cancel");
    // Captures the QPointer instead of this, because the dialog can outlive the editor. The dialog
    // closes only through closeDialog, so returning early keeps it open.
    request.onConfirm = [self](const DialogClose &closeDialog) {
        if (!self)
            return;
        if (!self->_pendingKeyboard) {
            // The capture dialog stays open for another try.
            AsyncHelper::detach(
                MiscHelper::showInfoDialog(AppTranslations::tr("actionAssignmentContentTagAddKeyboardErrorEmpty")));
            return;
        }
        closeDialog(QVariant(true));
    };
    const DialogResult result = co_await MiscHelper::showCustomDialog(std::move(request));
    // The pending key is tested again because it is dereferenced next and the setter can clear it
    // at any time before the dialog has closed.
    if (self && result && _pendingKeyboard)
        co_await assign(action, *_pendingKeyboard);
}

QCoro::Task<> ActionAssignmentEditor::addGestureInput(PrompterActions action)
{
    const QPointer<ActionAssignmentEditor> self(this);
    // There is always a choice, so confirming without touching the dialog assigns a tap, and no
    // check for an empty choice is needed as with keys.
    _chosenGesture = InputGestureTypes::tap;
    Q_EMIT addDialogOpened(InputKind::gesture, action);

    CustomDialogRequest request;
    request.title = AppTranslations::tr("actionAssignmentContentTagAddTouchFor",
                                        QStringList(actionTitle(action).value_or(QString())));
    request.content.build = _dialogContents.gesture;
    request.textCancel = AppTranslations::tr("cancel");
    request.onConfirm = [](const DialogClose &closeDialog) { closeDialog(QVariant(true)); };
    const DialogResult result = co_await MiscHelper::showCustomDialog(std::move(request));
    if (self && result)
        co_await assign(action, GestureInputCommand(_chosenGesture));
}

QCoro::Task<> ActionAssignmentEditor::addMediaInput(PrompterActions action)
{
    const QPointer<ActionAssignmentEditor> self(this);
    MediaEventService &media = ControllerRegistry::instance().find<MediaEventService>();
    // The editor is tested after the await on the same line, since it may have gone while
    // availability was looked up. Without media key support no dialog opens.
    if (!co_await media.isAvailable() || !self)
        co_return;
    _chosenMedia = MediaEventTypes::eventPlayPause;
    // A key reported after the dialog closed (platforms may lag) chooses nothing.
    _mediaDialogOpen = true;
    // The callback belongs to a service that does not depend on the editor's lifetime, so it
    // checks the pointer before reading the flag.
    media.startListening([self](MediaEventTypes type) {
        if (self && self->_mediaDialogOpen)
            self->setChosenMedia(type);
    });
    Q_EMIT addDialogOpened(InputKind::media, action);

    CustomDialogRequest request;
    request.title = AppTranslations::tr("actionAssignmentContentTagAddMediaFor",
                                        QStringList(actionTitle(action).value_or(QString())));
    request.content.build = _dialogContents.media;
    request.textCancel = AppTranslations::tr("cancel");
    request.onConfirm = [](const DialogClose &closeDialog) { closeDialog(QVariant(true)); };
    DialogResult result;
    // An exception from the dialog is kept here and rethrown below, so that listening stops on
    // success and failure alike.
    std::exception_ptr failure;
    try {
        result = co_await MiscHelper::showCustomDialog(std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    // Runs even when the editor is gone, because the service would otherwise go on reporting keys.
    // Only the flag below needs a living editor.
    media.stopListening();
    if (self)
        _mediaDialogOpen = false;
    if (failure)
        std::rethrow_exception(failure);
    if (self && result)
        co_await assign(action, MediaInputCommand(_chosenMedia));
}

// Emits on each call, also when the same key is chosen again. Key presses from the service arrive
// here as well.
void ActionAssignmentEditor::setChosenMedia(MediaEventTypes media)
{
    _chosenMedia = media;
    Q_EMIT chosenMediaChanged(media);
}

// Never suspends, so unlike the other flows it needs no QPointer.
QCoro::Task<> ActionAssignmentEditor::save()
{
    // Has to come before persistAppSettings(), which takes no assignments and works from the
    // controller's settings.
    _controller.appSettings.actionAssignments = _workingCopy;
    try {
        _controller.persistAppSettings();
    } catch (const std::exception &error) {
        // Told already; the sheet stays open with its changes so that the user can try again.
        GlobalController::appLogger().e(QString::fromUtf8(error.what()));
        co_return;
    }
    // Closing the sheet may destroy the editor, so nothing after this call uses a member.
    _closeSheet();
    // The application is the timer's context, not the editor, so the notice still appears when the
    // editor is gone before the delay of 100 ms ends.
    QTimer::singleShot(savedNoticeDelay, QCoreApplication::instance(),
                       [] { MiscHelper::showSnackbar(AppTranslations::tr("actionAssignmentContentInfoSaved")); });
}

QCoro::Task<> ActionAssignmentEditor::close()
{
    const QPointer<ActionAssignmentEditor> self(this);
    // Without changes the sheet closes at once, with no question.
    if (_changed) {
        const std::optional<bool> confirmed =
            co_await MiscHelper::showConfirmDialog(AppTranslations::tr("actionAssignmentContentConfirmNotSaved"));
        if (!self || !confirmed.value_or(false))
            co_return;
    }
    _closeSheet();
}

QCoro::Task<> ActionAssignmentEditor::reset()
{
    const QPointer<ActionAssignmentEditor> self(this);
    const std::optional<bool> confirmed =
        co_await MiscHelper::showConfirmDialog(AppTranslations::tr("actionAssignmentContentResetConfirm"));
    // Replaces the working copy only; the settings keep their assignments until save(), so closing
    // without saving undoes the reset.
    if (self && confirmed.value_or(false))
        replaceWorkingCopy(AppSettings::defaultActionAssignments());
}

QCoro::Task<> ActionAssignmentEditor::importFromFile()
{
    const QPointer<ActionAssignmentEditor> self(this);
    const std::optional<bool> confirmed =
        co_await MiscHelper::showConfirmDialog(AppTranslations::tr("actionAssignmentImportConfirm"));
    if (!self || !confirmed.value_or(false))
        co_return;
    const std::optional<QString> location =
        co_await FileHelper::openFilePicker(QStringList(fileExtension),
                                            AppTranslations::tr("actionAssignmentImportDialogOpenTitle"));
    if (!self || !location)
        co_return;
    try {
        // readFile() finishes before replaceWorkingCopy() is entered, so an exception from
        // opening, parsing or checking leaves the old assignments in place.
        replaceWorkingCopy(readFile(FileHelper::openFile(*location).first.value_or(QString())));
    } catch (const std::exception &error) {
        const QString reason = QString::fromUtf8(error.what());
        GlobalController::appLogger().e(QStringLiteral("Action Assignment import failed: ") + reason);
        MiscHelper::showSnackbar(AppTranslations::tr("actionAssignmentImportError", QStringList(reason)),
                                 MiscHelperSnackbarTypes::error);
    }
}

QCoro::Task<> ActionAssignmentEditor::exportToFile()
{
    const QPointer<ActionAssignmentEditor> self(this);
    const std::optional<QString> location = co_await FileHelper::saveFilePicker(
        fileExtension, QStringLiteral("action-assignment"), QStringList(fileExtension),
        AppTranslations::tr("actionAssignmentExportDialogSaveTitle"), std::nullopt,
        AppTranslations::tr("actionAssignmentExportDialogChooseSaveLocation"),
        AppTranslations::tr("actionAssignmentExportDialogSaveLocationHelperText"),
        AppTranslations::tr("actionAssignmentExportDialogFileName"));
    if (!self || !location)
        co_return;
    // Exports the working copy, so changes not yet saved are in the file too, as are entries of
    // untitled actions, which readFile() drops on import.
    co_await FileHelper::saveFile(*location, dumpJsonQ(AppSettings::actionAssignmentsToJson(_workingCopy)),
                                  std::nullopt);
}

ActionAssignments ActionAssignmentEditor::readFile(const QString &text)
{
    const ActionAssignments read = AppSettings::actionAssignmentsFromJson(parseJson(text));
    ActionAssignments titled;
    for (const auto &[action, inputs] : read) {
        // Skipped before the check below, so an unsuitable record under an untitled action does
        // not fail the import. Under a titled action a single one rejects the whole file.
        if (!actionTitle(action))
            continue;
        // Only inputs can be assigned; other records (panel buttons, link messages) cannot.
        for (const BaseCommand &input : inputs)
            inputKind(input);
        titled.insert(action, inputs);
    }
    return titled;
}

// Counts as a change even when the new assignments equal the old ones.
void ActionAssignmentEditor::replaceWorkingCopy(ActionAssignments assignments)
{
    _workingCopy = std::move(assignments);
    markChanged();
}

void ActionAssignmentEditor::markChanged()
{
    // No method here sets the flag back, so undoing an edit by hand still makes close() ask.
    _changed = true;
    Q_EMIT rowsChanged();
}

} // namespace kestrova
