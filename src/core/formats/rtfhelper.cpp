#include "formats/rtfhelper.h"

#include "formats/plaintexthelper.h"
#include "formats/rtfreader.h"

#include <algorithm>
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
            out.append(u'?');
        }
    }
}

// The control words showing `run`, colours by their index in `colors`, the table's entry 0 being
// the reader's own colour.
QString runControls(const ImportFormatting::Run &run, const QList<QRgb> &colors)
{
    QString controls;
    if (run.bold.value_or(false))
        controls.append(QLatin1String("\\b"));
    if (run.italic.value_or(false))
        controls.append(QLatin1String("\\i"));
    if (run.underline.value_or(false))
        controls.append(QLatin1String("\\ul"));
    if (run.strike.value_or(false))
        controls.append(QLatin1String("\\strike"));
    if (run.color && run.color->isValid())
        controls.append(QLatin1String("\\cf") + QString::number(colors.indexOf(run.color->rgb()) + 1));
    if (run.background && run.background->isValid()) {
        const QString index = QString::number(colors.indexOf(run.background->rgb()) + 1);
        controls.append(QLatin1String("\\chcbpat") + index + QLatin1String("\\highlight") + index);
    }
    return controls;
}

} // namespace

QString RtfHelper::writeDocumentData(const QStringList &lines, const QList<std::optional<QString>> &embeds,
                                     const QList<FormattedLine> &formats)
{
    // Stand-ins of the editor can split a line in two; the lines are then written plain.
    const bool formatted = formats.size() == lines.size();
    QList<QRgb> colors;
    if (formatted) {
        for (const FormattedLine &line : formats) {
            for (const auto &[length, run] : line.runs) {
                for (const std::optional<QColor> &color : {run.color, run.background}) {
                    if (color && color->isValid() && !colors.contains(color->rgb()))
                        colors.append(color->rgb());
                }
            }
        }
    }
    QString out = QStringLiteral("{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}");
    if (!colors.isEmpty()) {
        out.append(QLatin1String("{\\colortbl;"));
        for (const QRgb rgb : colors)
            out.append(QStringLiteral("\\red%1\\green%2\\blue%3;").arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb)));
        out.append(u'}');
    }
    out.append(QLatin1String("\\f0\\pard\n"));
    qsizetype embed = 0;
    const char *currentAlignment = "";
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString &line = lines[index];
        const FormattedLine plain;
        const FormattedLine &format = formatted ? formats[index] : plain;
        const char *alignment = format.alignment & Qt::AlignHCenter ? "\\qc"
                                : format.alignment & Qt::AlignJustify ? "\\qj"
                                : format.alignment & Qt::AlignRight   ? "\\qr"
                                                                      : "";
        // Paragraph properties carry on to the next paragraph; they are written where they change.
        if (std::strcmp(alignment, currentAlignment) != 0) {
            out.append(QLatin1String("\\pard") + QLatin1String(alignment) + u' ');
            currentAlignment = alignment;
        }
        // Each formatted run is a group of its own.
        size_t run = 0;
        qsizetype runEnd = 0;
        QString controls;
        const auto appendText = [&](qsizetype from, qsizetype to) {
            while (from < to) {
                while (from >= runEnd && run < format.runs.size()) {
                    runEnd += format.runs[run].first;
                    controls = runControls(format.runs[run++].second, colors);
                }
                if (from >= runEnd) {
                    runEnd = line.size();
                    controls.clear();
                }
                const qsizetype end = std::min(to, runEnd);
                if (!controls.isEmpty())
                    out.append(u'{' + controls + u' ');
                appendRtfText(out, QStringView(line).mid(from, end - from));
                if (!controls.isEmpty())
                    out.append(u'}');
                from = end;
            }
        };
        qsizetype start = 0;
        for (qsizetype at = line.indexOf(QChar::ObjectReplacementCharacter); at >= 0;
             at = line.indexOf(QChar::ObjectReplacementCharacter, start)) {
            appendText(start, at);
            start = at + 1;
            if (embed >= embeds.size()) {
                appendRtfText(out, u"\uFFFC");
                continue;
            }
            if (const std::optional<QString> &label = embeds[embed++]) {
                for (const char *mark : {"{\\*\\bkmkstart ", "{\\*\\bkmkend "}) {
                    out.append(QLatin1String(mark));
                    appendRtfText(out, *label);
                    out.append(u'}');
                }
            }
        }
        appendText(start, line.size());
        out.append(QStringLiteral("\\par\n"));
    }
    out.append(u'}');
    return out;
}

} // namespace kestrova
