/*
 * Looks up one translation key for a locale and prints the text, passing the remaining arguments
 * on to the lookup.
 */
#include "toolcommandregistry.h"

#include "i18n/apptranslations.h"

#include <stdexcept>

using namespace kestrova;

namespace {

int runTr(const QStringList &args)
{
    QString locale = QStringLiteral("en_US");
    QStringList rest;
    for (qsizetype i = 0; i < args.size(); ++i) {
        // The option may stand anywhere among the arguments, and the last one wins. Everything
        // else keeps its order in the list.
        if (args.at(i) == QLatin1String("--locale")) {
            if (i + 1 >= args.size())
                throw std::runtime_error("--locale needs a value such as id_ID");
            locale = args.at(++i);
        } else {
            rest << args.at(i);
        }
    }
    if (rest.isEmpty())
        throw std::runtime_error("Missing KEY");
    const QString key = rest.takeFirst();
    // "id_ID", "id-ID" and a bare "id" are all accepted.
    const QStringList parts = QString(locale).replace(QLatin1Char('-'), QLatin1Char('_')).split(QLatin1Char('_'));
    // value() yields an empty string past the end, so "id" gives language "id" and an empty second
    // part, while "id-ID" gives "id" and "ID".
    toolPrint(AppTranslations::trFor(parts.value(0), parts.value(1), key, rest));
    return 0;
}

const ToolCommandRegistry::Registrar registrar(QStringLiteral("tr"),
                                               QStringLiteral("tr KEY [ARG ...] [--locale L]   text of a translation key"),
                                               runTr);

} // namespace
