/*
 * Splits text into lines in a single pass and turns a text into content JSON through
 * ContentJsonWriter.
 */
#include "formats/plaintexthelper.h"

#include "document/contentjsonwriter.h"

namespace kestrova {

QStringList PlainTextHelper::splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != u'\n' && c != u'\r')
            continue;
        lines.append(text.mid(start, i - start));
        // Steps over the "\n" of a "\r\n", so that "a\r\nb" gives two lines without an empty one
        // between them.
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

QString PlainTextHelper::contentFromText(const QString &text)
{
    ContentJsonWriter content(text.size());
    content.append(text);
    return std::move(content).finish();
}

} // namespace kestrova
