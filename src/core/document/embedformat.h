#pragma once

#include <QString>
#include <QTextCharFormat>

class QTextCursor;

namespace kestrova {

// An embed of the rich-text content (a bookmark, or a foreign embed type) is
// one U+FFFC character whose character format is an object of type
// `objectType` carrying the embed's type and data. Its data is the JSON
// string value of the embed; a foreign embed whose value is not a string
// keeps that value as compact JSON text (`dataIsJson`).
class EmbedFormat
{
public:
    static constexpr int objectType = QTextFormat::UserObject + 1;
    enum Property {
        TypeProperty = QTextFormat::UserProperty + 1,
        DataProperty,
        DataIsJsonProperty,
    };

    static QTextCharFormat make(const QString &type, const QString &data, bool dataIsJson = false);

    static bool isEmbed(const QTextFormat &format);
    static QString type(const QTextFormat &format);
    static QString data(const QTextFormat &format);
    static bool dataIsJson(const QTextFormat &format);

    // Inserts the embed as one object character at the cursor.
    static void insert(QTextCursor &cursor, const QTextCharFormat &embed);
};

} // namespace kestrova
