#include "formats/rtfhelper.h"

#include "formats/plaintexthelper.h"
#include "formats/rtfreader.h"

#include <cstdint>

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

} // namespace

QString RtfHelper::writeDocumentData(const QStringList &lines, const QList<std::optional<QString>> &embeds)
{
    QString out = QStringLiteral("{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}\\f0\\pard\n");
    qsizetype embed = 0;
    for (const QString &line : lines) {
        qsizetype start = 0;
        for (qsizetype at = line.indexOf(QChar::ObjectReplacementCharacter); at >= 0;
             at = line.indexOf(QChar::ObjectReplacementCharacter, start)) {
            appendRtfText(out, QStringView(line).mid(start, at - start));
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
        appendRtfText(out, QStringView(line).mid(start));
        out.append(QStringLiteral("\\par\n"));
    }
    out.append(u'}');
    return out;
}

} // namespace kestrova
