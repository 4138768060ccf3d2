#pragma once

#include <QString>
#include <QStringList>

namespace kestrova {

// The plain-text side of import and export: lines of a script's text and the
// rich-text content made from an imported text.
class PlainTextHelper
{
public:
    // Breaks at "\n", "\r\n" and a lone "\r"; a terminator at the very end does not
    // start another line, so "\n" gives one empty line and "" gives none.
    static QStringList splitLines(const QString &text);

    // The content JSON text of `text` inserted at offset 0 of the empty content.
    static QString contentFromText(const QString &text);
};

} // namespace kestrova
