/*
 * Holds the fixed list of cue marker choices, built once on the first call and then handed to
 * every caller by reference.
 */
#include "properties/cuemarkerimage.h"

namespace kestrova {

const QList<CueMarkerImage> &CueMarkerImage::supported()
{
    static const QList<CueMarkerImage> images{
        {QStringLiteral("Play Arrow"), QChar(0xe037)},    {QStringLiteral("Play Circle"), QChar(0xe1c4)},
        {QStringLiteral("Double Arrow"), QChar(0xea50)},  {QStringLiteral("Forward"), QChar(0xe154)},
        {QStringLiteral("Arrow Forward"), QChar(0xe5c8)}, {QStringLiteral("Chevron Right"), QChar(0xe5cc)},
    };
    return images;
}

} // namespace kestrova
