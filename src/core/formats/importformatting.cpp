/*
 * Keeps the formatting of an import as spans over text offsets, apart from the text, and lays it
 * over the content at the end. addRun and addAlignment gather the spans, insert shifts them when
 * text goes in before them, and apply merges them into a QTextDocument made from the content. Qt
 * counts positions in UTF-16 units, so offsets gathered in bytes need bytesToUnits first, and once
 * only, as it overwrites them in place.
 */
#include "formats/importformatting.h"

#include "common/json.h"
#include "document/deltacodec.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>

namespace kestrova {

namespace {

QTextCharFormat charFormat(const ImportFormatting::Run &run)
{
    // Only properties that show something are set. apply merges this format, so an unset or false
    // property leaves what the content already has.
    QTextCharFormat format;
    if (run.bold.value_or(false))
        format.setFontWeight(QFont::Bold);
    if (run.italic.value_or(false))
        format.setFontItalic(true);
    if (run.underline.value_or(false))
        format.setFontUnderline(true);
    if (run.strike.value_or(false))
        format.setFontStrikeOut(true);
    if (run.color && run.color->isValid())
        format.setForeground(*run.color);
    if (run.background && run.background->isValid())
        format.setBackground(*run.background);
    return format;
}

// Rewrites byte offsets, ascending, as UTF-16 offsets while walking `utf8` once.
template<typename Items, typename Offset>
void convert(Items &items, std::string_view utf8, Offset offset)
{
    size_t byte = 0;
    qsizetype units = 0;
    for (auto &item : items) {
        for (qsizetype *at : offset(item)) {
            const size_t target = std::min(size_t(std::max<qsizetype>(*at, 0)), utf8.size());
            if (target < byte) {
                // Offsets of one item may fall behind the walk; count them afresh.
                byte = 0;
                units = 0;
            }
            // A character counts at its first byte, as one unit or, from 0xF0 up, as a surrogate
            // pair. After a one-byte, a two-byte and a four-byte character, byte 7 becomes unit 4
            // (1 + 1 + 2).
            for (; byte < target; ++byte) {
                const auto c = static_cast<unsigned char>(utf8[byte]);
                if ((c & 0xC0) != 0x80)
                    units += c >= 0xF0 ? 2 : 1;
            }
            *at = units;
        }
    }
}

} // namespace

void ImportFormatting::Run::inherit(const Run &other)
{
    // An explicit false counts as set: a run that turns bold off inside a bold style keeps it off.
    const auto fill = [](auto &mine, const auto &theirs) {
        if (!mine)
            mine = theirs;
    };
    fill(bold, other.bold);
    fill(italic, other.italic);
    fill(underline, other.underline);
    fill(strike, other.strike);
    fill(color, other.color);
    fill(background, other.background);
}

bool ImportFormatting::Run::isPlain() const
{
    return !bold.value_or(false) && !italic.value_or(false) && !underline.value_or(false)
           && !strike.value_or(false) && !(color && color->isValid()) && !(background && background->isValid());
}

void ImportFormatting::addRun(qsizetype begin, qsizetype end, const Run &run)
{
    if (end <= begin)
        return;
    // Run equality tells unset from false, so two such neighbours stay separate spans though they
    // look alike.
    if (!_runs.empty() && _runs.back().end == begin && _runs.back().run == run)
        _runs.back().end = end;
    else
        _runs.push_back({begin, end, run});
}

void ImportFormatting::addAlignment(qsizetype at, Qt::Alignment alignment)
{
    _alignments.push_back({at, alignment});
}

void ImportFormatting::insert(qsizetype at, qsizetype length)
{
    // Text put at the edge of a span stays outside it: after insert(5, 3), a span 2-5 stays, 5-9
    // becomes 8-12, and 3-7 grows to 3-10.
    for (Span &span : _runs) {
        if (span.begin >= at)
            span.begin += length;
        if (span.end > at)
            span.end += length;
    }
    for (Alignment &alignment : _alignments) {
        if (alignment.at >= at)
            alignment.at += length;
    }
}

void ImportFormatting::bytesToUnits(std::string_view utf8)
{
    convert(_runs, utf8, [](Span &span) { return std::array{&span.begin, &span.end}; });
    convert(_alignments, utf8, [](Alignment &alignment) { return std::array{&alignment.at}; });
}

QString ImportFormatting::apply(const QString &content) const
{
    if (isEmpty())
        return content;
    QTextDocument document;
    DeltaCodec::read(parseJson(content), document);
    // The last position is the final line's end, which holds no character.
    const qsizetype last = document.characterCount() - 1;
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (const Span &span : _runs) {
        // Qt refuses a position beyond the document, so a span reaching past the text is cut, and
        // one wholly past it is skipped.
        const qsizetype begin = std::min(span.begin, last);
        const qsizetype end = std::min(span.end, last);
        if (begin >= end)
            continue;
        cursor.setPosition(int(begin));
        cursor.setPosition(int(end), QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(charFormat(span.run));
    }
    for (const Alignment &alignment : _alignments) {
        cursor.setPosition(int(std::clamp<qsizetype>(alignment.at, 0, last)));
        QTextBlockFormat format;
        format.setAlignment(alignment.alignment);
        cursor.mergeBlockFormat(format);
    }
    cursor.endEditBlock();
    return dumpJsonQ(DeltaCodec::write(document));
}

} // namespace kestrova
