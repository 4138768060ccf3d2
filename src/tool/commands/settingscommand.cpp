/*
 * Prints the built-in application settings as indented JSON, for the main profile or, with
 * --remote, for the remote one.
 */
#include "toolcommandregistry.h"

#include "settings/appsettings.h"

using namespace kestrova;

namespace {

int runSettings(const QStringList &args)
{
    const bool remote = args.size() == 2 && args[1] == QLatin1String("--remote");
    // The empty test must come first, as args[0] needs an element. A second argument other than
    // --remote gives the usage error.
    if (args.isEmpty() || args[0] != QLatin1String("defaults") || (args.size() > 1 && !remote)) {
        toolPrintError(QStringLiteral("Usage: kestrova-tool settings defaults [--remote]"));
        return 2;
    }
    toolPrint(dumpJsonQ(AppSettings::defaults(remote ? ProfileModes::remote : ProfileModes::main).toJson(), 2));
    return 0;
}

const ToolCommandRegistry::Registrar registrar(
    QStringLiteral("settings"),
    QStringLiteral("settings defaults [--remote]   the default application settings as JSON"),
    runSettings);

} // namespace
