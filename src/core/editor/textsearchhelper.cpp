#include "editor/textsearchhelper.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace kestrova {

namespace {

// The line as searched: its text (an embedded bookmark is one character) and a line feed.
QString haystackOf(const QTextBlock &block)
{
    return block.text() + u'\n';
}

// Selects [offset, offset + length), kept inside the text: the last position is the document's
// closing paragraph separator, which no edit may remove.
void select(QTextCursor &cursor, int offset, int length)
{
    const int end = std::max(cursor.document()->characterCount() - 1, 0);
    cursor.setPosition(std::clamp(offset, 0, end));
    cursor.setPosition(std::clamp(offset + length, 0, end), QTextCursor::KeepAnchor);
}

} // namespace

QList<int> TextSearchHelper::search(const QTextDocument &document, const QString &text)
{
    QList<int> offsets;
    if (text.isEmpty())
        return offsets;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString haystack = haystackOf(block);
        for (qsizetype at = haystack.indexOf(text, 0, Qt::CaseInsensitive); at >= 0;
             at = haystack.indexOf(text, at + 1, Qt::CaseInsensitive))
            offsets.append(block.position() + int(at));
    }
    return offsets;
}

void TextSearchHelper::replaceAt(QTextDocument &document, int offset, int length, const QString &replacement)
{
    QTextCursor cursor(&document);
    select(cursor, offset, length);
    cursor.insertText(replacement);
}

int TextSearchHelper::replaceAll(QTextDocument &document, const QList<int> &offsets, int length,
                                 const QString &replacement)
{
    // Of overlapping matches the first wins, as when replacing one match after the other.
    QList<int> chosen;
    for (const int offset : offsets) {
        if (chosen.isEmpty() || offset >= chosen.last() + length)
            chosen.append(offset);
    }
    if (chosen.isEmpty())
        return 0;
    // From the last match backwards, so that the offsets still to replace stay valid.
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (auto it = chosen.crbegin(); it != chosen.crend(); ++it) {
        select(cursor, *it, length);
        cursor.insertText(replacement);
    }
    cursor.endEditBlock();
    return int(chosen.size());
}

} // namespace kestrova
