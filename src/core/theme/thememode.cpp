/*
 * Converts the brightness choice to text and back, reading by comparison with the written forms so
 * that the two stay in step.
 */
#include "theme/thememode.h"

namespace kestrova {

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
    for (ThemeMode mode : {ThemeMode::system, ThemeMode::light, ThemeMode::dark}) {
        if (text.compare(themeModeText(mode), Qt::CaseInsensitive) == 0)
            return mode;
    }
    // Empty text matches none of the modes and ends here too.
    return ThemeMode::light;
}

} // namespace kestrova
