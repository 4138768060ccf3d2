#pragma once

#include <QList>
#include <QString>

class QTextDocument;

namespace kestrova {

// Case-insensitive search and replacement over a script's QTextDocument. Each line (block) is
// searched by itself, its text followed by a line feed, so no match spans two lines; every
// start position is tried, so overlapping matches are all found. Case is folded character by
// character, which keeps match offsets and lengths those of the document's own text.
class TextSearchHelper
{
public:
    // The document offsets of every match of `text`, in document order; none for empty text.
    static QList<int> search(const QTextDocument &document, const QString &text);

    // Replaces the `length` characters at `offset` (cut at the document's end); one undo step.
    static void replaceAt(QTextDocument &document, int offset, int length, const QString &replacement);

    // Replaces the matches at `offsets` (document order) that do not overlap an earlier
    // replaced one, from the last to the first, in one undo step. Returns how many it replaced.
    static int replaceAll(QTextDocument &document, const QList<int> &offsets, int length, const QString &replacement);
};

} // namespace kestrova
