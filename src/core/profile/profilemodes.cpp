/*
 * Maps the editions to their names and back.
 */
#include "profile/profilemodes.h"

namespace kestrova {

QString profileModeName(ProfileModes mode)
{
    return mode == ProfileModes::remote ? QStringLiteral("remote") : QStringLiteral("main");
}

ProfileModes profileModeFromName(const QString &name)
{
    // "Remote" and "REMOTE" match, but nothing is trimmed, so a name with a space around it gives
    // main.
    return name.compare(QLatin1String("remote"), Qt::CaseInsensitive) == 0 ? ProfileModes::remote
                                                                            : ProfileModes::main;
}

} // namespace kestrova
