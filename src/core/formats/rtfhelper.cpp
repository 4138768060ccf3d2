/*
 * Turns RTF into content JSON, and lines with their formatting back into RTF. For reading,
 * RtfReader yields the plain text and fills an ImportFormatting, which is applied once the text
 * has been made into content. For writing, the colours are collected first, because the table
 * stands ahead of the paragraphs that refer to it by index. LineRunWalker then drives
 * RtfParagraphWriter, which appends to the string that already holds the header.
 */
#include "formats/rtfhelper.h"

#include "formats/linerunwalker.h"
#include "formats/plaintexthelper.h"
#include "formats/rtfreader.h"

#include <cstdint>
#include <cstring>

namespace kestrova {

QString RtfHelper::getDocumentData(const QString &text)
{
    ImportFormatting formatting;
    const QString content = PlainTextHelper::contentFromText(RtfReader::read(text, &formatting));
    return formatting.apply(content);
}

namespace {

// Text escaped for RTF: backslash and braces escaped, everything outside ASCII as \u escapes.
void appendRtfText(QString &out, QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out.append(u'\\');
            out.append(c);
        } else if (u < 0x80) {
            out.append(c);
        } else {
            // RTF's \u argument is a signed 16-bit number.
            out.append(QStringLiteral("\\u"));
            out.append(QString::number(int16_t(u)));
            // Besides being the fallback, the "?" ends the number, so a digit that follows in the
            // text does not become part of it.
            out.append(u'?');
        }
    }
}

// The control words showing `run`, colours by their index in `colors`, the table's entry 0 being
// the reader's own colour.
QString runControls(const ImportFormatting::Run &run, const QList<QRgb> &colors)
{
    // Unset and false both write nothing, since text() gives each formatted run its own group and
    // no earlier run's formatting reaches it.
    QString controls;
    if (run.bold.value_or(false))
        controls.append(QLatin1String("\\b"));
    if (run.italic.value_or(false))
        controls.append(QLatin1String("\\i"));
    if (run.underline.value_or(false))
        controls.append(QLatin1String("\\ul"));
    if (run.strike.value_or(false))
        controls.append(QLatin1String("\\strike"));
    // Positions in `colors` are one behind the table's indexes: the second colour is "\cf2".
    if (run.color && run.color->isValid())
        controls.append(QLatin1String("\\cf") + QString::number(colors.indexOf(run.color->rgb()) + 1));
    if (run.background && run.background->isValid()) {
        const QString index = QString::number(colors.indexOf(run.background->rgb()) + 1);
        controls.append(QLatin1String("\\chcbpat") + index + QLatin1String("\\highlight") + index);
    }
    return controls;
}

// Writes the lines as RTF paragraphs; each formatted run is a group of its own.
class RtfParagraphWriter : public LineRunWalker::Visitor
{
public:
    RtfParagraphWriter(QString &out, const QList<QRgb> &colors)
        : _out(out)
        , _colors(colors)
    {
    }

    void beginLine(Qt::Alignment alignment) override
    {
        const char *control = alignment & Qt::AlignHCenter ? "\\qc"
                              : alignment & Qt::AlignJustify ? "\\qj"
                              : alignment & Qt::AlignRight   ? "\\qr"
                                                             : "";
        // Paragraph properties carry on to the next paragraph; they are written where they change.
        if (std::strcmp(control, _alignment) != 0) {
            // "\pard" clears the previous alignment first, so a left-aligned line after a centred
            // one needs "\pard " alone.
            _out.append(QLatin1String("\\pard") + QLatin1String(control) + u' ');
            _alignment = control;
        }
    }
    void text(QStringView text, const ImportFormatting::Run &run) override
    {
        const QString controls = runControls(run, _colors);
        // The closing brace ends the formatting, so nothing has to be switched off; the space ends
        // the last control word and is not text.
        if (!controls.isEmpty())
            _out.append(u'{' + controls + u' ');
        appendRtfText(_out, text);
        if (!controls.isEmpty())
            _out.append(u'}');
    }
    void bookmark(const QString &label) override
    {
        // The end mark follows the start mark directly, so the bookmark is a point in the text and
        // covers none of it.
        for (const char *mark : {"{\\*\\bkmkstart ", "{\\*\\bkmkend "}) {
            _out.append(QLatin1String(mark));
            appendRtfText(_out, label);
            _out.append(u'}');
        }
    }
    void endLine() override { _out.append(QStringLiteral("\\par\n")); }

private:
    // The string and the colour list belong to the caller and must outlive the writer.
    QString &_out;
    const QList<QRgb> &_colors;
    // Points at a string literal, so keeping the pointer is enough; "" matches the "\pard" that
    // ends the header.
    const char *_alignment = "";
};

} // namespace

QString RtfHelper::writeDocumentData(const QStringList &lines, const QList<std::optional<QString>> &embeds,
                                     const QList<FormattedLine> &formats)
{
    const LineRunWalker walker(lines, embeds, formats);
    QList<QRgb> colors;
    for (const FormattedLine &line : walker.formats()) {
        for (const auto &[length, run] : line.runs) {
            for (const std::optional<QColor> &color : {run.color, run.background}) {
                // Compared by rgb(), just as runControls() looks them up, so text and background
                // of one colour share an entry.
                if (color && color->isValid() && !colors.contains(color->rgb()))
                    colors.append(color->rgb());
            }
        }
    }
    QString out = QStringLiteral("{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}");
    if (!colors.isEmpty()) {
        // The semicolon closes an empty entry 0, which moves the first real colour to index 1.
        out.append(QLatin1String("{\\colortbl;"));
        for (const QRgb rgb : colors)
            out.append(QStringLiteral("\\red%1\\green%2\\blue%3;").arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb)));
        out.append(u'}');
    }
    out.append(QLatin1String("\\f0\\pard\n"));
    RtfParagraphWriter paragraphs(out, colors);
    walker.walk(paragraphs);
    out.append(u'}');
    return out;
}

} // namespace kestrova
