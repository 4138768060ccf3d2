/*
 * Stores an embed's type and data as properties of a character format and reads them back; insert
 * puts that format on a single object character.
 */
#include "document/embedformat.h"

#include <QTextCursor>

namespace kestrova {

QTextCharFormat EmbedFormat::make(const QString &type, const QString &data, bool dataIsJson)
{
    QTextCharFormat format;
    format.setObjectType(objectType);
    format.setProperty(TypeProperty, type);
    format.setProperty(DataProperty, data);
    // Left unset for string data: boolProperty reads a missing property as false, so dataIsJson
    // still answers correctly.
    if (dataIsJson)
        format.setProperty(DataIsJsonProperty, true);
    return format;
}

bool EmbedFormat::isEmbed(const QTextFormat &format)
{
    return format.objectType() == objectType;
}

QString EmbedFormat::type(const QTextFormat &format)
{
    return format.stringProperty(TypeProperty);
}

QString EmbedFormat::data(const QTextFormat &format)
{
    return format.stringProperty(DataProperty);
}

bool EmbedFormat::dataIsJson(const QTextFormat &format)
{
    return format.boolProperty(DataIsJsonProperty);
}

void EmbedFormat::insert(QTextCursor &cursor, const QTextCharFormat &embed)
{
    // The format is passed explicitly, so the embed does not take on the cursor's current
    // character format.
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), embed);
}

} // namespace kestrova
