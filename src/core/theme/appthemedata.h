#pragma once

#include "theme/appthemename.h"
#include "theme/materialcolor.h"
#include "theme/themebrightness.h"

#include <QColor>
#include <QPalette>

namespace kestrova {

// A visual theme: a theme's colours at one brightness, and the Qt palette built from them.
struct AppThemeData
{
    AppThemeName themeName = AppThemeName::blue;
    ThemeBrightness brightness = ThemeBrightness::light;
    MaterialColor primarySwatch;
    QColor primary;
    QColor secondary;
    // Text drawn on the primary colour (large titles).
    QColor primaryTextColor;
    // Fill of a selected, enabled switch, radio button or check box.
    QColor selectedControlFill;
    QPalette palette;

    bool isDark() const { return brightness == ThemeBrightness::dark; }
    // The widget style every theme is drawn with.
    static QString styleName() { return QStringLiteral("Fusion"); }
};

} // namespace kestrova
