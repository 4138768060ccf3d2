/*
 * Turns theme names into lower-case text and back. Reading compares the input with what the
 * writing function returns for each listed name, so both directions share one set of spellings.
 */
#include "theme/appthemename.h"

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
    // Reached by a value outside the enum, such as one cast from an integer.
    return QStringLiteral("blue");
}

AppThemeName appThemeNameFromText(const QString &text)
{
    for (AppThemeName name : allAppThemeNames) {
        if (text.compare(appThemeNameText(name), Qt::CaseInsensitive) == 0)
            return name;
    }
    return AppThemeName::blue;
}

} // namespace kestrova
