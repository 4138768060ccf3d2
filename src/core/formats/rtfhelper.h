#pragma once

#include "formats/formattedline.h"
#include "formats/rtfreader.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrova {

// Converts between RTF and a script. Reading keeps what a reader sees (RtfReader), with its
// character formatting and paragraph alignment.
class RtfHelper
{
public:
    // Groups may nest this deep; deeper input is refused rather than growing without bound.
    static constexpr int maxGroupDepth = RtfReader::maxGroupDepth;

    // The content JSON text of the RTF's visible text. Throws std::runtime_error on a
    // "}" without an open group or on nesting deeper than maxGroupDepth.
    static QString getDocumentData(const QString &text);

    // A minimal RTF text with one paragraph per line. Every character outside ASCII is
    // written as a \u escape (UTF-16 code units, so two for characters above U+FFFF)
    // with "?" as fallback, because raw UTF-8 shows as garbage in office suites.
    // The n-th object replacement character (U+FFFC) of the lines stands for embeds[n]: a
    // bookmark's label becomes an RTF bookmark of that name, anything else is left out. `formats`,
    // when it has one entry per line, gives the lines' alignment and run formatting.
    static QString writeDocumentData(const QStringList &lines, const QList<std::optional<QString>> &embeds = {},
                                     const QList<FormattedLine> &formats = {});
};

} // namespace kestrova
