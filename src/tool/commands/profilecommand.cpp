/*
 * Initializes the application profile for the chosen edition and prints it as JSON, with its two
 * key fields masked before anything is printed.
 */
#include "toolcommandregistry.h"

#include "common/json.h"
#include "profile/appprofile.h"

#include <QCoreApplication>

using namespace kestrova;

namespace {

// Keys are never printed: only whether one is set.
Json masked(const Json &value)
{
    // The mask has a fixed eight characters, so it does not give away the length of the key; an
    // empty string stays empty.
    return value.get<std::string>().empty() ? Json("") : Json("********");
}

} // namespace

static const ToolCommandRegistry::Registrar registrar(
    QStringLiteral("profile"), QStringLiteral("profile [--edition main|remote]"), [](const QStringList &args) -> int {
        QString edition = QStringLiteral("main");
        // Without arguments the edition stays main. A lone --edition or an unlisted edition falls
        // through to the usage error.
        if (args.size() == 2 && args[0] == QLatin1String("--edition")
            && (args[1] == QLatin1String("main") || args[1] == QLatin1String("remote"))) {
            edition = args[1];
        } else if (!args.isEmpty()) {
            toolPrintError(QStringLiteral("Usage: kestrova-tool profile [--edition main|remote]"));
            return 2;
        }
        Json json = AppProfile::initialize(QCoreApplication::arguments(), edition).toJson();
        json["apiKey"] = masked(json["apiKey"]);
        json["encryptionKey"] = masked(json["encryptionKey"]);
        toolPrint(dumpJsonQ(json, 2));
        return 0;
    });
