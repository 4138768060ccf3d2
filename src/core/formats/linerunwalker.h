#pragma once

#include "formats/formattedline.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace kestrova {

// Walks the lines an export writes, in the pieces the formats write alike: each line's text in
// pieces of one run, and its embeds. The n-th object replacement character (U+FFFC) of the lines
// stands for embeds[n]; one beyond the embeds stays text.
class LineRunWalker
{
public:
    // What an export writes for each piece, called in the order of the lines.
    class Visitor
    {
    public:
        virtual ~Visitor() = default;
        virtual void beginLine(Qt::Alignment alignment) = 0;
        // Never empty; the text after a line's runs comes in a plain run.
        virtual void text(QStringView text, const ImportFormatting::Run &run) = 0;
        // An embed that is a bookmark; other embeds are left out.
        virtual void bookmark(const QString &label) = 0;
        virtual void endLine() = 0;
    };

    // `formats` counts only when it has one entry per line.
    LineRunWalker(const QStringList &lines, const QList<std::optional<QString>> &embeds,
                  const QList<FormattedLine> &formats);

    // The lines' formats, none when the lines are written plain.
    const QList<FormattedLine> &formats() const { return _formats; }
    void walk(Visitor &visitor) const;

private:
    QStringList _lines;
    QList<std::optional<QString>> _embeds;
    QList<FormattedLine> _formats;
};

} // namespace kestrova
