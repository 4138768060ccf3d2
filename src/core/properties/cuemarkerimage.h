#pragma once

#include <QChar>
#include <QList>
#include <QString>

namespace kestrova {

// One choice of the prompter's cue marker.
struct CueMarkerImage
{
    QString name;
    QChar iconData; // a glyph of the Material Icons font

    // The choices in the order the Settings screen offers them; the first is the fallback.
    static const QList<CueMarkerImage> &supported();
};

} // namespace kestrova
