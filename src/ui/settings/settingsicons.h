/*
 * Gives the icon font's code points readable names, as inline constants that can be included in
 * several sources without duplicate definitions.
 */
#pragma once

#include "widgets/materialicon.h"

namespace kestrova {

// The Material Icons glyphs only the settings screens use.
namespace SettingsIcons {
// Each value must match the code point in the bundled icon font, otherwise another glyph or none
// is drawn.
inline constexpr auto download = MaterialIcon::Glyph(0xf090);
inline constexpr auto keyboard = MaterialIcon::Glyph(0xe312);
inline constexpr auto lightbulb = MaterialIcon::Glyph(0xe0f0);
inline constexpr auto moreHoriz = MaterialIcon::Glyph(0xe5d3);
inline constexpr auto mouse = MaterialIcon::Glyph(0xe323);
inline constexpr auto palette = MaterialIcon::Glyph(0xe40a);
inline constexpr auto refresh = MaterialIcon::Glyph(0xe5d5);
inline constexpr auto settingsRemote = MaterialIcon::Glyph(0xe8c7);
inline constexpr auto upload = MaterialIcon::Glyph(0xf09b);
} // namespace SettingsIcons

} // namespace kestrova
