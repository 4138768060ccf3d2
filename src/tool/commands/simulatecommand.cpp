/*
 * Drives a prompter controller without a window or a real clock: a manual ticker moves it one
 * frame at a time, and the scroll state is printed after each step. The view and ticker are
 * attached first, then the script is set up, and only then does the frame loop run. Timed inputs
 * are fed in just before the frame they name.
 */
#include "promptertooloptions.h"
#include "toolcommandregistry.h"

#include "prompter/headlessscrollview.h"
#include "prompter/manualframeticker.h"
#include "prompter/promptercontroller.h"
#include "settings/appsettings.h"

using namespace kestrova;

namespace {

int runSimulate(const QStringList &args)
{
    const auto options = PrompterToolOptions::parse(
        args, {QStringLiteral("--width"), QStringLiteral("--height"), QStringLiteral("--frames"),
               QStringLiteral("--input")});
    const AppSettings settings = AppSettings::defaults();
    // Declared before the controller so that they outlive it: its destructor detaches from the ticker.
    HeadlessScrollView view;
    ManualFrameTicker ticker;
    const auto controller = options.makeController(settings);
    controller->setScrollView(&view);
    controller->setTicker(&ticker);
    // A close request only raises the controller's flag; the controller itself lives until the
    // function returns, so the loop can go on using it.
    QObject::connect(controller.get(), &PrompterController::closeRequested, controller.get(),
                     [&controller] { controller->closing = true; });

    controller->setupScript(options.scriptIndex(*controller), std::nullopt);
    view.setViewportHeight(controller->remoteViewSize.height());
    controller->configureState = ConfigureStates::start;
    ticker.start();
    // With --frames 3 the loop runs frames 0, 1 and 2, so an input at frame 3 is not handled. Zero
    // frames print nothing.
    for (int frame = 0; frame < options.frames; ++frame) {
        // The whole list is scanned for each frame, so inputs need not be sorted; those sharing a
        // frame are handled in command-line order.
        for (const auto &[command, at] : options.inputs) {
            if (at == frame)
                controller->handleInput(command);
        }
        ticker.advance();
        const ScriptState &state = controller->scriptState();
        const Json line{{"isPaused", state.isPaused},
                        {"speedIndex", state.speedIndex},
                        {"isMoveDownward", state.isMoveDownward},
                        {"pos", state.pos}};
        toolPrint(dumpJsonQ(line));
    }
    return 0;
}

const ToolCommandRegistry::Registrar registrar(
    QStringLiteral("simulate"),
    QStringLiteral("simulate FILE --width W --height H --frames N [--input JSON_COMMAND@FRAME ...]   "
                   "runs the scroll engine frame by frame (frames count from 0; a command is handled before "
                   "its frame) and prints the scroll values of every frame"),
    runSimulate);

} // namespace
