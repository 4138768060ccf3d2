#pragma once

#include "command/keyboardinputcommand.h"

#include <QString>
#include <QTextCharFormat>

#include <optional>

namespace kestrova {

// The "bookmark" embed: one U+FFFC object character (EmbedFormat) whose data
// is the compact JSON text {"label": ..., "shortcutCommand": <keyboard
// record JSON> or null}.
class BookmarkEmbed
{
public:
    static inline const QString type = QStringLiteral("bookmark");

    // The embed's object format; insert it with EmbedFormat::insert on a line
    // of its own.
    static QTextCharFormat blockEmbed(const QString &label, const std::optional<KeyboardInputCommand> &shortcut);
    // The data text of a bookmark.
    static QString data(const QString &label, const std::optional<KeyboardInputCommand> &shortcut);

    // Readers of a bookmark's data. Data that cannot be read (a hand-edited
    // file) gives no shortcut and the data text itself as label, so one bad
    // bookmark never stops a prompter or an editor.
    static std::optional<KeyboardInputCommand> getShortcut(const QString &data);
    static QString label(const QString &data);
    // The shortcut's key label, or "N/A" (placeholderNotAvailable) without a shortcut.
    static QString keyLabel(const QString &data);
    // "(" + keyLabel + ") " + label.
    static QString formatTitle(const QString &data);
};

} // namespace kestrova
