/*
 * Cuts each line into pieces that have one format and hold no embed, and hands them to a visitor
 * in text order. Two kinds of boundary are merged for this: the ends of the runs, and the object
 * replacement characters between the pieces. Run lengths count those characters too, so both use
 * the same offsets in the line.
 */
#include "formats/linerunwalker.h"

#include <algorithm>

namespace kestrova {

LineRunWalker::LineRunWalker(const QStringList &lines, const QList<std::optional<QString>> &embeds,
                             const QList<FormattedLine> &formats)
    : _lines(lines)
    , _embeds(embeds)
    // Stand-ins of the editor can split a line in two; the lines are then written plain.
    , _formats(formats.size() == lines.size() ? formats : QList<FormattedLine>())
{
}

void LineRunWalker::walk(Visitor &visitor) const
{
    const FormattedLine plainLine;
    const ImportFormatting::Run plainRun;
    // Counts on from line to line, and past embeds that are left out, so that later ones keep
    // their numbers.
    qsizetype embed = 0;
    for (qsizetype index = 0; index < _lines.size(); ++index) {
        const QString &line = _lines[index];
        const FormattedLine &format = _formats.isEmpty() ? plainLine : _formats[index];
        visitor.beginLine(format.alignment);
        // Where the current run of the line ends; the line's rest is plain.
        size_t next = 0;
        qsizetype runEnd = 0;
        const ImportFormatting::Run *run = &plainRun;
        const auto visitText = [&](qsizetype from, qsizetype to) {
            while (from < to) {
                // Runs of 3 and 4 on a line of 10 with an embed at 5 give 0-3, 3-5, the embed,
                // 6-7, and 7-10 as plain. A run of length zero is passed over.
                while (from >= runEnd && next < format.runs.size()) {
                    runEnd += format.runs[next].first;
                    run = &format.runs[next++].second;
                }
                if (from >= runEnd) {
                    runEnd = line.size();
                    run = &plainRun;
                }
                const qsizetype end = std::min(to, runEnd);
                visitor.text(QStringView(line).mid(from, end - from), *run);
                from = end;
            }
        };
        qsizetype start = 0;
        for (qsizetype at = line.indexOf(QChar::ObjectReplacementCharacter); at >= 0;
             at = line.indexOf(QChar::ObjectReplacementCharacter, start)) {
            visitText(start, at);
            start = at + 1;
            if (embed >= _embeds.size())
                visitor.text(u"\uFFFC", plainRun);
            else if (const std::optional<QString> &label = _embeds[embed++])
                visitor.bookmark(*label);
        }
        visitText(start, line.size());
        visitor.endLine();
    }
}

} // namespace kestrova
