#pragma once

#include "command/keyboardinputcommand.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QToolButton;

namespace kestrova {

class SoftKeyboardFormatter;

// A text field that records one key combination instead of text: the pressed key with
// Control, Shift and Alt is shown by its label and reported through the on-changed callback.
// Modifier keys alone are ignored (Shift waits for the next key); reserved keys and
// combinations in `existingShortcuts` are refused with an error under the field, leaving the
// previous capture in place. The clear button forgets the capture and reports none.
// So that a dialog holding the field can be finished from the keyboard, Tab and Shift+Tab
// move the focus on, and Return and Escape reach the dialog; the record button beside the
// field takes the next key whatever it is, which is the one way to record Return or Escape.
class KeyboardShortcutField : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QString label;
        // Take typed characters (on-screen keyboards) instead of key presses.
        bool useOnScreenKeyboard = false;
        QString helper;
        QList<KeyboardInputCommand> existingShortcuts;
        // False: Escape, Space and the arrows are reserved. Tab always is.
        bool allowNavigationKeys = false;
    };
    using OnChanged = std::function<void(const std::optional<KeyboardInputCommand> &key)>;

    KeyboardShortcutField(Options options, OnChanged onChanged, QWidget *parent = nullptr);
    ~KeyboardShortcutField() override;

    // Asks which keyboard to capture from: true for the on-screen keyboard, false for an
    // attached one, none when cancelled.
    static QCoro::Task<std::optional<bool>> shouldUseSoftKeyboard();

    // Offers one key; true when it was captured.
    bool processKey(const KeyboardInputCommand &key);
    // The clear button.
    void clear();
    // The record button: the next key is captured even if it is one the dialog would take.
    void recordNextKey();
    bool isRecordingNextKey() const { return _recordNext; }

    const std::optional<KeyboardInputCommand> &captured() const { return _captured; }
    // Empty when there is none.
    const QString &errorText() const { return _errorText; }
    const QList<std::int64_t> &reservedKeyboardKeys() const { return _reservedKeyboardKeys; }
    QLineEdit *shortcutController() const { return _shortcutController; }

private:
    void showError(const QString &text);
    void onTextEdited(const QString &text);
    // Keys the field leaves to focus moves and to its dialog while not recording.
    bool passesOn(const QKeyEvent &event) const;
    void setRecording(bool on);

    Options _options;
    OnChanged _onChanged;
    QList<std::int64_t> _reservedKeyboardKeys;
    std::optional<KeyboardInputCommand> _captured;
    QString _errorText;
    QString _shownText;
    QLineEdit *_shortcutController;
    QLabel *_helperLabel;
    QToolButton *_recordButton = nullptr;
    bool _recordNext = false;
    std::unique_ptr<SoftKeyboardFormatter> _formatter;
};

} // namespace kestrova
