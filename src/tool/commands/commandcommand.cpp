/*
 * Prints the key label of one JSON command record: the text is parsed, built into a general
 * command and then narrowed to a keyboard one. Wrong arguments return 2, while a record of another
 * type throws to the caller.
 */
#include "toolcommandregistry.h"

#include "command/keyboardinputcommand.h"

#include <stdexcept>

using namespace kestrova;

namespace {

int runCommand(const QStringList &args)
{
    // The record has to arrive as a single argument, so JSON with spaces needs quoting in a shell.
    if (args.size() != 2 || args[0] != QLatin1String("label")) {
        toolPrintError(QStringLiteral("Usage: kestrova-tool command label JSON"));
        return 2;
    }
    const BaseCommand command = BaseCommand::fromJson(parseJson(args[1]));
    const auto key = command.as<KeyboardInputCommand>();
    if (!key)
        throw std::runtime_error("Unexpected command type: " + std::string(enumName(command.type()))
                                 + " (only a keyboardInput record has a key label)");
    toolPrint(key->getKeyLabel());
    return 0;
}

const ToolCommandRegistry::Registrar registrar(
    QStringLiteral("command"),
    QStringLiteral("command label JSON   the key label of a keyboardInput record"),
    runCommand);

} // namespace
