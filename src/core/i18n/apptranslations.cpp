/*
 * Looks up visible texts by key and fills in their arguments, for the process-wide current locale
 * or an explicit one. Codes are brought to their current form both when the locale is stored and
 * when a lookup runs, so table names need only current codes. A lookup goes from the exact locale
 * to other tables of the language and at last to the key itself, so it answers with some text even
 * when no table matches.
 */
#include "i18n/apptranslations.h"

#include <QLocale>

namespace kestrova {

namespace {

struct CurrentLocale
{
    QString language = QStringLiteral("en");
    QString country = QStringLiteral("US");
};

// The static is constructed at the first call, with en_US in force until a locale is set.
CurrentLocale &current()
{
    static CurrentLocale locale;
    return locale;
}

} // namespace

const QMap<QString, AppTranslations::Table> &AppTranslations::translations()
{
    static const QMap<QString, Table> map{
        {QStringLiteral("en_US"), enUs()},
        {QStringLiteral("id_ID"), idID()},
    };
    return map;
}

AppTranslations::Table AppTranslations::tableOf(std::initializer_list<Entry> entries)
{
    Table table;
    table.reserve(qsizetype(entries.size()));
    // Inserting replaces an equal key, so of duplicate entries the last one wins.
    for (const Entry &entry : entries)
        table.insert(QString::fromUtf16(entry.key), QString::fromUtf16(entry.text));
    return table;
}

QString AppTranslations::canonicalLanguageCode(const QString &code)
{
    // Deprecated ISO 639 codes still reported by some systems.
    static const QHash<QString, QString> replaced{
        {QStringLiteral("in"), QStringLiteral("id")},
        {QStringLiteral("iw"), QStringLiteral("he")},
        {QStringLiteral("ji"), QStringLiteral("yi")},
        {QStringLiteral("jw"), QStringLiteral("jv")},
        {QStringLiteral("mo"), QStringLiteral("ro")},
    };
    // The code doubles as the default value, so one that is not listed passes through unchanged.
    // The comparison is case-sensitive: "IN" is not replaced.
    return replaced.value(code, code);
}

QString AppTranslations::canonicalCountryCode(const QString &code)
{
    static const QHash<QString, QString> replaced{
        {QStringLiteral("BU"), QStringLiteral("MM")},
        {QStringLiteral("DD"), QStringLiteral("DE")},
        {QStringLiteral("FX"), QStringLiteral("FR")},
        {QStringLiteral("TP"), QStringLiteral("TL")},
        {QStringLiteral("YD"), QStringLiteral("YE")},
        {QStringLiteral("ZR"), QStringLiteral("CD")},
    };
    return replaced.value(code, code);
}

// Searches only the original text and moves past each placeholder, so a "{}" inside an argument is
// never filled. "{} of {}" with "{}" and "5" gives "{} of 5". Surplus arguments are dropped.
QString AppTranslations::fill(const QString &text, const QStringList &args)
{
    static const QString placeholder = QStringLiteral("{}");
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    for (const QString &arg : args) {
        const qsizetype at = text.indexOf(placeholder, from);
        if (at < 0)
            break;
        result += QStringView(text).mid(from, at - from);
        result += arg;
        from = at + placeholder.size();
    }
    result += QStringView(text).mid(from);
    return result;
}

QString AppTranslations::trFor(const QString &languageCode, const QString &countryCode,
                               const QString &key, const QStringList &args)
{
    if (languageCode.isEmpty())
        return fill(key, args);
    const QString language = canonicalLanguageCode(languageCode);
    const QString country = canonicalCountryCode(countryCode);
    const auto &tables = translations();

    // "in" with "ID" finds "id_ID" here. A table that exists but lacks the key does not end the
    // search; it goes on below.
    const auto exact = tables.constFind(language + QLatin1Char('_') + country);
    if (exact != tables.cend()) {
        const auto text = exact->constFind(key);
        if (text != exact->cend())
            return fill(*text, args);
    }
    // "en" with "GB" has no exact table and finds its text in "en_US". QMap iterates in key order,
    // so among several tables of a language the alphabetically first one holding the key wins.
    for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
        if (it.key().section(QLatin1Char('_'), 0, 0) != language)
            continue;
        const auto text = it->constFind(key);
        if (text != it->cend())
            return fill(*text, args);
    }
    // The key is filled like a translation, so its placeholders still show their arguments.
    return fill(key, args);
}

QString AppTranslations::tr(const QString &key, const QStringList &args)
{
    return trFor(current().language, current().country, key, args);
}

void AppTranslations::setCurrentLocale(const QString &languageCode, const QString &countryCode)
{
    current().language = canonicalLanguageCode(languageCode);
    current().country = canonicalCountryCode(countryCode);
}

void AppTranslations::setCurrentLocale(const QLocale &locale)
{
    // QLocale::name() is "language_TERRITORY" (or "C"); split it rather than
    // going through enum names so obsolete codes stay visible to our mapping.
    const QString name = locale.name();
    // "C" has no territory and matches no table name, so it is turned into en_US; otherwise each
    // text would show as its key.
    if (name == QLatin1String("C")) {
        setCurrentLocale(QStringLiteral("en"), QStringLiteral("US"));
        return;
    }
    setCurrentLocale(name.section(QLatin1Char('_'), 0, 0), name.section(QLatin1Char('_'), 1, 1));
}

QString AppTranslations::currentLocaleName()
{
    // Without this check a country stored with an empty language would give a name such as "_US"
    // instead of an empty one.
    if (current().language.isEmpty())
        return {};
    return current().language + QLatin1Char('_') + current().country;
}

} // namespace kestrova
