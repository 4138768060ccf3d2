/*
 * Joins and splits a locale name at underscores; a third part is dropped, so "zh_TW_x" gives "zh"
 * and "TW".
 */
#include "settings/applocale.h"

namespace kestrova {

QString AppLocale::name() const
{
    return countryCode.isEmpty() ? languageCode : languageCode + QLatin1Char('_') + countryCode;
}

AppLocale AppLocale::fromName(const QString &name)
{
    const qsizetype separator = name.indexOf(QLatin1Char('_'));
    if (separator < 0)
        return AppLocale{name, QString()};
    return AppLocale{name.left(separator), name.mid(separator + 1).section(QLatin1Char('_'), 0, 0)};
}

} // namespace kestrova
