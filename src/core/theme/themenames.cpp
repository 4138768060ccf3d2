/*
 * Holds the text forms of both the colour themes and the brightness modes. Each reading function
 * loops over its values and compares the input with the matching writing function, so a spelling
 * is changed in one place. Unknown text falls back to blue or light instead of reporting an error.
 */
#include "theme/appthemename.h"
#include "theme/thememode.h"

namespace kestrova {

QString appThemeNameText(AppThemeName name)
{
    switch (name) {
    case AppThemeName::blue:
        return QStringLiteral("blue");
    case AppThemeName::red:
        return QStringLiteral("red");
    case AppThemeName::purple:
        return QStringLiteral("purple");
    case AppThemeName::green:
        return QStringLiteral("green");
    case AppThemeName::yellow:
        return QStringLiteral("yellow");
    }
    return QStringLiteral("blue");
}

AppThemeName appThemeNameFromText(const QString &text)
{
    // Goes through the shared array, so a new theme must be added there too.
    for (AppThemeName name : allAppThemeNames) {
        if (text.compare(appThemeNameText(name), Qt::CaseInsensitive) == 0)
            return name;
    }
    return AppThemeName::blue;
}

QString themeModeText(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::system:
        return QStringLiteral("system");
    case ThemeMode::light:
        return QStringLiteral("light");
    case ThemeMode::dark:
        return QStringLiteral("dark");
    }
    return QStringLiteral("light");
}

ThemeMode themeModeFromText(const QString &text)
{
    // This list is written out by hand: a new mode must be added here as well.
    for (ThemeMode mode : {ThemeMode::system, ThemeMode::light, ThemeMode::dark}) {
        if (text.compare(themeModeText(mode), Qt::CaseInsensitive) == 0)
            return mode;
    }
    return ThemeMode::light;
}

} // namespace kestrova
