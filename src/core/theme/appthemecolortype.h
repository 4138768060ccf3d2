#pragma once

namespace kestrova {

// normal: the theme's main colour; light: its accent; dark: its deep shade.
enum class AppThemeColorType { normal, light, dark };

} // namespace kestrova
