/*
 * Captures one key combination by one of two paths, chosen at construction. With an attached
 * keyboard, a CustomShortcutManager takes the key events that passesOn does not let through and
 * its callback turns them into a KeyboardInputCommand; with an on-screen keyboard, a
 * SoftKeyboardFormatter reads keys out of text edits. Both paths end in processKey, which either
 * refuses the key or stores it, shows its label and calls the on-changed callback. _shownText
 * mirrors the line edit and is what the next edit is compared with.
 */
#include "input/keyboardshortcutfield.h"

#include "command/logicalkeys.h"
#include "i18n/apptranslations.h"
#include "input/customshortcutmanager.h"
#include "input/softkeyboardformatter.h"
#include "misc/mischelper.h"
#include "widgets/materialicon.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace kestrova {

namespace {

constexpr int maxHelperLines = 8;
constexpr int clearIconSize = 20;
// The error colour of Material text fields (red 700).
const QColor errorColor(0xD3, 0x2F, 0x2F);

} // namespace

KeyboardShortcutField::KeyboardShortcutField(Options options, OnChanged onChanged, QWidget *parent)
    : QWidget(parent),
      _options(std::move(options)),
      _onChanged(std::move(onChanged)),
      _shortcutController(new QLineEdit(this)),
      _helperLabel(new QLabel(this))
{
    if (!_options.allowNavigationKeys) {
        _reservedKeyboardKeys = {LogicalKeys::escape, LogicalKeys::space, LogicalKeys::arrowUp,
                                 LogicalKeys::arrowDown, LogicalKeys::arrowLeft, LogicalKeys::arrowRight};
    }
    // Appended outside the condition, so Tab stays reserved even when the navigation keys are
    // allowed.
    _reservedKeyboardKeys.append(LogicalKeys::tab);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(_options.label, this);
    label->setBuddy(_shortcutController);
    layout->addWidget(label);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(_shortcutController, 1);
    layout->addLayout(row);
    layout->addWidget(_helperLabel);

    _shortcutController->setAlignment(Qt::AlignCenter);
    QAction *clearAction = _shortcutController->addAction(
        MaterialIcon::icon(MaterialIcon::close, clearIconSize, palette().color(QPalette::Text)), QLineEdit::TrailingPosition);
    clearAction->setObjectName(QStringLiteral("clearShortcut"));
    connect(clearAction, &QAction::triggered, this, &KeyboardShortcutField::clear);

    _helperLabel->setWordWrap(true);
    _helperLabel->setMaximumHeight(_helperLabel->fontMetrics().lineSpacing() * maxHelperLines);
    showError({});

    if (_options.useOnScreenKeyboard) {
        _formatter = std::make_unique<SoftKeyboardFormatter>([this](const KeyboardInputCommand &key) { return processKey(key); });
        // textEdited fires for edits by the user only, so the setText calls in processKey and
        // onTextEdited do not come back here.
        connect(_shortcutController, &QLineEdit::textEdited, this, &KeyboardShortcutField::onTextEdited);
    } else {
        // Keys never edit the text: the scope takes the key events of the field.
        _shortcutController->setReadOnly(true);
        auto *manager = new CustomShortcutManager(this, [this](QWidget *, const QKeyEvent &event) {
            const std::optional<KeyboardInputCommand> key = KeyboardInputCommand::fromKeyEvent(event);
            // A modifier returns before recording is switched off: for Ctrl+K the press of Ctrl is
            // skipped and the field still waits when K arrives.
            if (!key || LogicalKeys::isModifier(key->logicalKeyId()))
                return;
            // Recording ends before the key is judged, so a key that processKey refuses uses up
            // the request too.
            setRecording(false);
            processKey(*key);
        });
        manager->setPassThrough([this](const QKeyEvent &event) { return passesOn(event); });
        _recordButton = new QToolButton(this);
        _recordButton->setObjectName(QStringLiteral("recordNextKey"));
        _recordButton->setIcon(
            MaterialIcon::icon(MaterialIcon::keyboard, clearIconSize, palette().color(QPalette::Text)));
        _recordButton->setIconSize(QSize(clearIconSize, clearIconSize));
        _recordButton->setCheckable(true);
        _recordButton->setAutoRaise(true);
        _recordButton->setFocusPolicy(Qt::TabFocus);
        _recordButton->setToolTip(AppTranslations::tr(QStringLiteral("keyboardShortcutRecordNextKey")));
        _recordButton->setAccessibleName(_recordButton->toolTip());
        // clicked, unlike toggled, is not emitted by the setChecked call in setRecording. A second
        // click while waiting unchecks the button for a moment, then setRecording(true) checks it
        // again, so recording goes on.
        connect(_recordButton, &QToolButton::clicked, this, &KeyboardShortcutField::recordNextKey);
        row->addWidget(_recordButton);
    }
}

KeyboardShortcutField::~KeyboardShortcutField() = default;

QCoro::Task<std::optional<bool>> KeyboardShortcutField::shouldUseSoftKeyboard()
{
    CustomDialogRequest request;
    request.title = AppTranslations::tr(QStringLiteral("actionAssignmentChooseKeyboardTitle"));
    request.content = DialogContent::plain(AppTranslations::tr(QStringLiteral("actionAssignmentChooseKeyboardHelperText")));
    request.customActions = {{AppTranslations::tr(QStringLiteral("actionAssignmentChooseKeyboardUseOnScreen")),
                              [](const DialogClose &close) { close(true); }}};
    request.textCancel = AppTranslations::tr(QStringLiteral("cancel"));
    request.textConfirm = AppTranslations::tr(QStringLiteral("actionAssignmentChooseKeyboardUseAttached"));
    request.onConfirm = [](const DialogClose &close) { close(false); };
    const DialogResult result = co_await MiscHelper::showCustomDialog(std::move(request));
    // Only a bool counts as an answer; an empty result or one of another type means no choice was
    // made.
    if (!result || result->typeId() != QMetaType::Bool)
        co_return std::nullopt;
    co_return result->toBool();
}

bool KeyboardShortcutField::processKey(const KeyboardInputCommand &key)
{
    // Leaves before showError, so pressing a modifier does not wipe an error that is still on
    // display.
    if (LogicalKeys::isModifier(key.logicalKeyId()))
        return false;
    // Compares the key alone, without its modifiers: while Space is reserved, Ctrl+Space is
    // refused as well.
    if (_reservedKeyboardKeys.contains(key.logicalKeyId())) {
        showError(AppTranslations::tr(QStringLiteral("editorBookmarkDialogErrorReservedShortcutKey"), {key.getKeyLabel()}));
        return false;
    }
    if (_options.existingShortcuts.contains(key)) {
        showError(AppTranslations::tr(QStringLiteral("editorBookmarkDialogErrorShortcutExist"), {key.getKeyLabel()}));
        return false;
    }
    showError({});
    _captured = key;
    _shownText = key.getKeyLabel();
    _shortcutController->setText(_shownText);
    // Called last, so a callback that reads captured(), errorText() or the line edit finds the new
    // state.
    _onChanged(_captured);
    return true;
}

// The order of the tests matters: focus on the record button wins over recording, and recording
// wins over the list of dialog keys. Recording only keeps keys from passing on; processKey still
// refuses reserved ones.
bool KeyboardShortcutField::passesOn(const QKeyEvent &event) const
{
    // The record button takes its own keys.
    if (_recordButton && _recordButton->hasFocus())
        return true;
    if (_recordNext)
        return false;
    // Enter on the numeric keypad carries KeypadModifier; without the mask it would not count as
    // unmodified and would be captured instead of reaching the dialog.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return modifiers == Qt::NoModifier;
    default:
        return false;
    }
}

void KeyboardShortcutField::recordNextKey()
{
    setRecording(true);
    // The focus has to leave the record button, since passesOn lets every key through while that
    // button holds it.
    _shortcutController->setFocus(Qt::OtherFocusReason);
}

void KeyboardShortcutField::setRecording(bool on)
{
    _recordNext = on;
    // The button exists only on the attached keyboard path.
    if (_recordButton)
        _recordButton->setChecked(on);
    // A line edit shows its placeholder only while empty, so with a key already on display the
    // checked button is the sign of waiting.
    _shortcutController->setPlaceholderText(
        on ? AppTranslations::tr(QStringLiteral("keyboardShortcutRecordNextKeyWaiting")) : QString());
}

void KeyboardShortcutField::clear()
{
    _captured.reset();
    // Has to be emptied along with the line edit, or the next edit would be compared with a label
    // no longer shown.
    _shownText.clear();
    _shortcutController->clear();
    _onChanged(std::nullopt);
}

// Empty text means no error and brings back the helper text.
void KeyboardShortcutField::showError(const QString &text)
{
    _errorText = text;
    _helperLabel->setText(text.isEmpty() ? _options.helper : text);
    // Starts from the field's own palette rather than the label's, so the red of an earlier error
    // does not stay behind.
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, text.isEmpty() ? colors.color(QPalette::PlaceholderText) : errorColor);
    _helperLabel->setPalette(colors);
}

void KeyboardShortcutField::onTextEdited(const QString &text)
{
    // processKey may set _shownText and the line edit during this call; the returned text then
    // replaces both.
    _shownText = _formatter->formatEditUpdate(_shownText, text);
    _shortcutController->setText(_shownText);
}

} // namespace kestrova
