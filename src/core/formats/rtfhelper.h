#pragma once

#include "formats/rtfreader.h"

#include <QString>
#include <QStringList>

namespace kestrova {

// Converts between RTF and plain lines. Reading keeps what a reader sees (RtfReader);
// formatting is neither read nor written.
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
    static QString writeDocumentData(const QStringList &lines);
};

} // namespace kestrova
