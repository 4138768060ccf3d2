/*
 * Names the colour themes and declares their conversion to and from text.
 */
#pragma once

#include <QString>

#include <array>

namespace kestrova {

enum class AppThemeName { blue, red, purple, green, yellow };

// Lets code loop over the enum; a name left out here would be read back as blue.
inline constexpr std::array<AppThemeName, 5> allAppThemeNames{AppThemeName::blue, AppThemeName::red,
                                                              AppThemeName::purple, AppThemeName::green,
                                                              AppThemeName::yellow};

QString appThemeNameText(AppThemeName name);
// Case-insensitive; an unknown name gives blue.
AppThemeName appThemeNameFromText(const QString &text);

} // namespace kestrova
