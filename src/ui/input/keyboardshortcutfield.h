#pragma once

#include "command/keyboardinputcommand.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace kestrova {

class SoftKeyboardFormatter;

// A text field that records one key combination instead of text: the pressed key with
// Control, Shift and Alt is shown by its label and reported through the on-changed callback.
// Modifier keys alone are ignored (Shift waits for the next key); reserved keys and
// combinations in `existingShortcuts` are refused with an error under the field, leaving the
// previous capture in place. The clear button forgets the capture and reports none.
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

    const std::optional<KeyboardInputCommand> &captured() const { return _captured; }
    // Empty when there is none.
    const QString &errorText() const { return _errorText; }
    const QList<std::int64_t> &reservedKeyboardKeys() const { return _reservedKeyboardKeys; }
    QLineEdit *shortcutController() const { return _shortcutController; }

private:
    void showError(const QString &text);
    void onTextEdited(const QString &text);

    Options _options;
    OnChanged _onChanged;
    QList<std::int64_t> _reservedKeyboardKeys;
    std::optional<KeyboardInputCommand> _captured;
    QString _errorText;
    QString _shownText;
    QLineEdit *_shortcutController;
    QLabel *_helperLabel;
    std::unique_ptr<SoftKeyboardFormatter> _formatter;
};

} // namespace kestrova
