#pragma once

#include <QString>

namespace kestrova {

// The edition a build runs as.
enum class ProfileModes { main, remote };

QString profileModeName(ProfileModes mode);
// Case-insensitive; an empty or unknown name gives main.
ProfileModes profileModeFromName(const QString &name);

} // namespace kestrova
