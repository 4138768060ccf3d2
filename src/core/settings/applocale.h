#pragma once

#include <QString>

namespace kestrova {

// A stored language choice, written as language "_" country ("en_US").
struct AppLocale
{
    QString languageCode = QStringLiteral("en");
    QString countryCode = QStringLiteral("US");

    // "en_US"; only the language when there is no country.
    QString name() const;
    // Splits at the first "_"; a text without one is a language without country.
    static AppLocale fromName(const QString &name);

    friend bool operator==(const AppLocale &, const AppLocale &) = default;
};

} // namespace kestrova
