#include "formats/rtfhelper.h"

#include "formats/plaintexthelper.h"
#include "formats/rtfreader.h"

#include <cstdint>

namespace kestrova {

QString RtfHelper::getDocumentData(const QString &text)
{
    return PlainTextHelper::contentFromText(RtfReader::read(text));
}

QString RtfHelper::writeDocumentData(const QStringList &lines)
{
    QString out = QStringLiteral("{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}\\f0\\pard\n");
    for (const QString &line : lines) {
        for (const QChar c : line) {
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
        out.append(QStringLiteral("\\par\n"));
    }
    out.append(u'}');
    return out;
}

} // namespace kestrova
