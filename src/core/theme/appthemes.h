#pragma once

#include "theme/appthemecolortype.h"
#include "theme/appthemedata.h"

#include <QLinearGradient>

namespace kestrova {

// The five colour themes and the visual theme built from one of them.
class AppThemes
{
public:
    static AppThemeData getThemeData(ThemeBrightness brightness = ThemeBrightness::light,
                                     AppThemeName themeName = AppThemeName::blue);
    static QColor getBaseColor(AppThemeName themeName, AppThemeColorType type);
    static QColor getPrimaryTextColor(const AppThemeData &theme);
    // Black on a light primary text colour, white otherwise.
    static QColor getInvertPrimaryTextColor(const AppThemeData &theme);
    // The light themes' background: secondary at `top` down to primary at `bottom`.
    static QLinearGradient backgroundGradient(const AppThemeData &theme, qreal top, qreal bottom);
    // Secondary at `start` to primary at `end`, both at `alpha`.
    static QLinearGradient accentGradient(const AppThemeData &theme, const QPointF &start, const QPointF &end,
                                          qreal alpha = 1.0);

    static MaterialColor _createMaterialColor(const QColor &color);
    // Relative luminance of an sRGB colour, 0 (black) to 1 (white).
    static double relativeLuminance(const QColor &color);
    // From 1 (same luminance) to 21 (black on white).
    static double contrastRatio(const QColor &a, const QColor &b);
};

} // namespace kestrova
