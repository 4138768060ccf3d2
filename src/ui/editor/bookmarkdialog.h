#pragma once

#include "command/keyboardinputcommand.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <optional>
#include <utility>

class QLabel;
class QLineEdit;

namespace kestrova {

class KeyboardShortcutField;

// The content of the dialog that makes a bookmark: the label field with its error text, and
// the shortcut capture field that refuses reserved keys and shortcuts the script already uses.
class BookmarkDialog : public QWidget
{
    Q_OBJECT

public:
    using Result = std::pair<QString, std::optional<KeyboardInputCommand>>;

    // Asks for a label and an optional shortcut; none when cancelled or dismissed. Confirming
    // with an empty label shows an error and keeps the dialog open; the label is not trimmed.
    static QCoro::Task<std::optional<Result>> showInputBookmark(QList<KeyboardInputCommand> existingShortcuts,
                                                                QString title);

    BookmarkDialog(const QList<KeyboardInputCommand> &existingShortcuts, bool useOnScreenKeyboard,
                   QWidget *parent = nullptr);

    QString label() const;
    const std::optional<KeyboardInputCommand> &shortcut() const { return _shortcut; }
    void setError(const QString &text);
    QString errorText() const;
    QLineEdit *labelField() const { return _label; }
    KeyboardShortcutField *shortcutField() const { return _shortcutField; }

private:
    QLineEdit *_label;
    QLabel *_error;
    KeyboardShortcutField *_shortcutField;
    std::optional<KeyboardInputCommand> _shortcut;
};

} // namespace kestrova
