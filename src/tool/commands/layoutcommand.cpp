/*
 * Sets one script up in a prompter controller and prints the set-up result as indented JSON. No
 * scroll view or ticker is attached, since nothing scrolls here.
 */
#include "promptertooloptions.h"
#include "toolcommandregistry.h"

#include "prompter/promptercontroller.h"
#include "settings/appsettings.h"

using namespace kestrova;

namespace {

int runLayout(const QStringList &args)
{
    const auto options = PrompterToolOptions::parse(
        args, {QStringLiteral("--width"), QStringLiteral("--height"), QStringLiteral("--script"),
               QStringLiteral("--cursor"), QStringLiteral("--frame-mode")});
    // Kept in a named local because the controller made from it needs the settings for as long as
    // it lives.
    const AppSettings settings = AppSettings::defaults();
    const auto controller = options.makeController(settings);
    toolPrint(dumpJsonQ(controller->setupScript(options.scriptIndex(*controller), std::nullopt), 2));
    return 0;
}

const ToolCommandRegistry::Registrar registrar(
    QStringLiteral("layout"),
    QStringLiteral("layout FILE --width W --height H [--script N] [--cursor OFFSET] [--frame-mode NAME]   "
                   "prompter set-up result of a script as JSON"),
    runLayout);

} // namespace
