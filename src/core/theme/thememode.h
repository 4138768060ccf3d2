#pragma once

#include <QString>

namespace kestrova {

// The user's brightness choice.
enum class ThemeMode { system, light, dark };

QString themeModeText(ThemeMode mode);
// Case-insensitive; an unknown name gives light.
ThemeMode themeModeFromText(const QString &text);

} // namespace kestrova
