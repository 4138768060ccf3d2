#pragma once

#include "command/basecommand.h"
#include "command/prompteractions.h"
#include "common/json.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace kestrova {

// The operations whose behaviour depends on the prompter's role: the standalone role
// performs everything locally, the remote roles forward to or from their peer.
class PrompterInterface
{
public:
    virtual ~PrompterInterface() = default;

    // Performs (or forwards) the command's action; answers the action performed locally.
    virtual std::optional<PrompterActions> processInput(const BaseCommand &command) = 0;
    virtual void toScript(int index) = 0;
    virtual void jumpToPosition(double pos) = 0;
    // Called on every frame with the active script's scroll values.
    virtual void syncTickValues(bool isPaused, int speedIndex, bool isMoveDownward, double pos) = 0;
    virtual Json setupScript(int index, const std::optional<Json> &setupScriptResult) = 0;
    virtual void cleanup() = 0;
    // The prompter's window changed size.
    virtual void onScreenResized() = 0;
    // The set-up step while loading in the remote roles; the standalone role lays out by itself.
    virtual QCoro::Task<> remoteSetup() { co_return; }
};

} // namespace kestrova
