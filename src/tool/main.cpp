#include "toolcommandregistry.h"

#include "composition/appcomposition.h"

#include <QGuiApplication>

#include <exception>

using namespace kestrova;

namespace {

// Asked for, the usage goes to standard output; after a mistake, to standard error.
void printUsage(void (*print)(const QString &) = toolPrintError)
{
    print(QStringLiteral("Usage: kestrova-tool --help | --version | <command> [arguments]\nCommands:"));
    for (const auto &[name, entry] : ToolCommandRegistry::commands())
        print(QStringLiteral("  ") + entry.usage);
}

} // namespace

int main(int argc, char *argv[])
{
    // Text layout needs a QGuiApplication; the tool never opens a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The commands that run the program's services see them wired as the program does.
    AppComposition::install();
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        printUsage();
        return 2;
    }
    if (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        printUsage(toolPrint);
        return 0;
    }
    if (args.first() == QLatin1String("--version")) {
        toolPrint(QStringLiteral("kestrova-tool " KESTROVA_VERSION));
        return 0;
    }
    const QString name = args.takeFirst();
    const auto &commands = ToolCommandRegistry::commands();
    const auto found = commands.find(name);
    if (found == commands.end()) {
        toolPrintError(QStringLiteral("Unknown command: ") + name);
        printUsage();
        return 2;
    }
    try {
        return found->second.run(args);
    } catch (const std::exception &error) {
        toolPrintError(QStringLiteral("Error: ") + QString::fromUtf8(error.what()));
        return 1;
    }
}
