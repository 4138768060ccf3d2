/*
 * Builds a complete visual theme from three base colours per theme name. getThemeData fills the
 * swatch, the primary and secondary colours and the text colour first, then derives the palette
 * from them, so the order of those steps matters. The luminance functions at the end decide
 * between black and white text. Everything works on its arguments alone, with no state kept
 * between calls.
 */
#include "theme/appthemes.h"

#include "theme/appthemecolors.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kestrova {

namespace {

struct BaseColors
{
    QRgb normal;
    QRgb light;
    QRgb dark;
};

BaseColors baseColors(AppThemeName name)
{
    switch (name) {
    case AppThemeName::blue:
        return {0xFF2465DF, 0xFF45A5F3, 0xFF2765A8};
    case AppThemeName::red:
        return {0xFF8C1C5B, 0xFFCA2E85, 0xFF88225F};
    case AppThemeName::purple:
        return {0xFF8F26BA, 0xFFCF35D1, 0xFF7D20A2};
    case AppThemeName::green:
        return {0xFF44972A, 0xFF61D13E, 0xFF215017};
    case AppThemeName::yellow:
        return {0xFFF3AA3C, 0xFFF7D949, 0xFFA47D28};
    }
    return {0xFF2465DF, 0xFF45A5F3, 0xFF2765A8};
}

// Moves a channel towards 255 by the share `d`, or towards 0 when `d` is negative. For x = 36, d =
// 0.4 adds 88 and gives 124, while d = -0.4 takes off 14 and gives 22. The double modulo brings a
// sum outside 0..255, even a negative one, back into the range by wrapping.
int shadeChannel(int x, double d)
{
    const double product = d >= 0 ? d * (255 - x) : d * x;
    return int((x + std::lround(product)) % 256 + 256) % 256;
}

// A colour reads as light when its luminance clears the material threshold.
bool isLightColor(const QColor &color)
{
    // The test amounts to a luminance above about 0.337. Of the five main colours only yellow, at
    // about 0.48, passes it.
    const double l = AppThemes::relativeLuminance(color);
    return (l + 0.05) * (l + 0.05) > 0.15;
}

QPalette buildPalette(const AppThemeData &theme)
{
    const bool dark = theme.isDark();
    const QColor window = dark ? QColor(0x30, 0x30, 0x30) : QColor(0xFA, 0xFA, 0xFA);
    const QColor base = dark ? QColor(0x42, 0x42, 0x42) : QColor(Qt::white);
    const QColor alternate = dark ? QColor(0x3A, 0x3A, 0x3A) : QColor(0xF5, 0xF5, 0xF5);
    const QColor text = dark ? QColor(Qt::white) : QColor(0x21, 0x21, 0x21);
    const QColor disabledText = dark ? QColor(0x80, 0x80, 0x80) : QColor(0x9E, 0x9E, 0x9E);
    const QColor button = dark ? QColor(0x42, 0x42, 0x42) : QColor(0xE0, 0xE0, 0xE0);
    // Shade 400 is the main colour moved a tenth of the way to white. The swatch must be filled by
    // now, since `shade` throws on a missing number.
    const QColor highlight = dark ? theme.primarySwatch.shade(400) : theme.primary;

    // This constructor works out the remaining roles from the two colours; the calls below replace
    // those that need an exact value.
    QPalette palette(button, window);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, alternate);
    palette.setColor(QPalette::ToolTipBase, QColor(0x61, 0x61, 0x61));
    palette.setColor(QPalette::ToolTipText, Qt::white);
    // Helper and hint texts are read: they keep 4.5:1 on the base colour, unlike disabled text.
    palette.setColor(QPalette::PlaceholderText, dark ? QColor(0xB0, 0xB0, 0xB0) : QColor(0x6E, 0x6E, 0x6E));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, theme.secondary);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, AppThemeColors::textOn(highlight));
    // Setting a role without a group writes it for every group, so the disabled colours must come
    // after the general ones or they would be overwritten.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, disabledText);
    return palette;
}

} // namespace

AppThemeData AppThemes::getThemeData(ThemeBrightness brightness, AppThemeName themeName)
{
    AppThemeData theme;
    theme.themeName = themeName;
    theme.brightness = brightness;
    theme.primarySwatch = _createMaterialColor(getBaseColor(themeName, AppThemeColorType::normal));
    theme.primary = QColor::fromRgba(theme.primarySwatch.value);
    theme.secondary = getBaseColor(themeName, AppThemeColorType::light);
    // In the dark, the bar colour is the material dark surface, so titles on it are white.
    theme.primaryTextColor = brightness == ThemeBrightness::dark || !isLightColor(theme.primary) ? QColor(Qt::white)
                                                                                                 : QColor(Qt::black);
    theme.selectedControlFill = brightness == ThemeBrightness::dark ? theme.primary : theme.secondary;
    theme.palette = buildPalette(theme);
    // Links come last because accentText takes the theme itself, and its result is meant for the
    // palette's base colour.
    theme.palette.setColor(QPalette::Link, AppThemeColors::accentText(theme));
    theme.palette.setColor(QPalette::LinkVisited, AppThemeColors::accentText(theme));
    return theme;
}

QColor AppThemes::getBaseColor(AppThemeName themeName, AppThemeColorType type)
{
    const BaseColors colors = baseColors(themeName);
    switch (type) {
    case AppThemeColorType::normal:
        return QColor::fromRgba(colors.normal);
    case AppThemeColorType::light:
        return QColor::fromRgba(colors.light);
    case AppThemeColorType::dark:
        return QColor::fromRgba(colors.dark);
    }
    return QColor::fromRgba(colors.normal);
}

QColor AppThemes::getPrimaryTextColor(const AppThemeData &theme)
{
    // A theme that getThemeData did not fill holds an invalid QColor here, and white stands in for
    // it.
    return theme.primaryTextColor.isValid() ? theme.primaryTextColor : QColor(Qt::white);
}

QColor AppThemes::getInvertPrimaryTextColor(const AppThemeData &theme)
{
    return relativeLuminance(getPrimaryTextColor(theme)) > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

QLinearGradient AppThemes::backgroundGradient(const AppThemeData &theme, qreal top, qreal bottom)
{
    return accentGradient(theme, QPointF(0, top), QPointF(0, bottom));
}

QLinearGradient AppThemes::accentGradient(const AppThemeData &theme, const QPointF &start, const QPointF &end,
                                          qreal alpha)
{
    QColor from = theme.secondary;
    QColor to = theme.primary;
    // Multiplies rather than replaces, so a colour that is already translucent stays so in
    // proportion.
    from.setAlphaF(alpha * from.alphaF());
    to.setAlphaF(alpha * to.alphaF());
    QLinearGradient gradient(start, end);
    gradient.setColorAt(0.0, from);
    gradient.setColorAt(1.0, to);
    return gradient;
}

MaterialColor AppThemes::_createMaterialColor(const QColor &color)
{
    MaterialColor swatch;
    swatch.value = color.rgba();
    const int r = color.red();
    const int g = color.green();
    const int b = color.blue();
    std::vector<double> strengths{0.05};
    for (int i = 1; i < 10; ++i)
        strengths.push_back(0.1 * i);
    for (double s : strengths) {
        // Strengths 0.05 to 0.9 become keys 50 to 900: `d` is 0.45 for shade 50, 0 for 500 and
        // -0.4 for 900. Rounding the key keeps a tiny floating-point error from landing it on a
        // neighbouring number.
        const double d = 0.5 - s;
        swatch.shades[int(std::lround(s * 1000))] = QColor(shadeChannel(r, d), shadeChannel(g, d), shadeChannel(b, d));
    }
    return swatch;
}

double AppThemes::relativeLuminance(const QColor &color)
{
    // Undoes the sRGB curve, which is a straight line near black, because the channel weights
    // below hold for amounts of light and not for stored values.
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.red()) + 0.7152 * linear(color.green()) + 0.0722 * linear(color.blue());
}

double AppThemes::contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // Taking the larger luminance on top makes the order of the arguments irrelevant. The 0.05
    // also keeps the divisor above zero for black: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace kestrova
