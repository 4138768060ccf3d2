/*
 * Serves a prompter without a peer by passing calls straight to the local controller. There is no
 * link to keep in step or take down, so syncTickValues and cleanup are empty.
 */
#include "prompter/standaloneprompterinterface.h"

#include "prompter/promptercontroller.h"

namespace kestrova {

std::optional<PrompterActions> StandAlonePrompterInterface::processInput(const BaseCommand &command)
{
    return _controller.processInput(command, std::nullopt);
}

void StandAlonePrompterInterface::toScript(int index)
{
    // Choosing the active script again, or an index out of range, changes nothing.
    if (index == _controller.activeScriptIndex() || index < 0 || index >= _controller.scriptCount())
        return;
    _controller.setupScript(index, std::nullopt);
    _controller.updateMarkDirty();
}

void StandAlonePrompterInterface::jumpToPosition(double pos)
{
    _controller.jumpToPosition(pos);
}

void StandAlonePrompterInterface::syncTickValues(bool, int, bool, double)
{
}

Json StandAlonePrompterInterface::setupScript(int index, const std::optional<Json> &)
{
    // The second argument is ignored here.
    return _controller.setupScript(index, std::nullopt);
}

void StandAlonePrompterInterface::cleanup()
{
}

void StandAlonePrompterInterface::onScreenResized()
{
    _controller.onScreenResized();
}

} // namespace kestrova
