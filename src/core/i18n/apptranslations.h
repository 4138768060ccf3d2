#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <initializer_list>

class QLocale;

namespace kestrova {

// Every visible text is a key looked up in the table of the current language.
// Tables are named language "_" country ("en_US", "id_ID"); a language without
// its exact country falls back to any table of the same language, and a key
// missing there shows the key itself.
class AppTranslations
{
public:
    using Table = QHash<QString, QString>;

    // The locale name -> table map given to the application at start.
    static const QMap<QString, Table> &translations();
    static const Table &enUs();
    static const Table &idID();

    // The text of `key` in the current language, each "{}" replaced from left
    // to right by the next argument. Missing arguments leave "{}" in place.
    static QString tr(const QString &key, const QStringList &args = {});
    // Same lookup with an explicit language and country (no current-language change).
    static QString trFor(const QString &languageCode, const QString &countryCode,
                         const QString &key, const QStringList &args = {});

    // Current language; obsolete codes ("in", "ZR", ...) are stored in their current form.
    // An empty language code means "no current language": every key shows itself.
    static void setCurrentLocale(const QString &languageCode, const QString &countryCode);
    static void setCurrentLocale(const QLocale &locale);
    // "en_US" style name of the current language, empty when there is none.
    static QString currentLocaleName();

    static QString canonicalLanguageCode(const QString &code);
    static QString canonicalCountryCode(const QString &code);
    static QString fill(const QString &text, const QStringList &args);

private:
    // A table's source: plain character pairs. Written as a list of QString pairs, the two
    // tables of a few hundred entries each took the compiler longer than any other source.
    struct Entry
    {
        const char16_t *key;
        const char16_t *text;
    };
    static Table tableOf(std::initializer_list<Entry> entries);
};

} // namespace kestrova
