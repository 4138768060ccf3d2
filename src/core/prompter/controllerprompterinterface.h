#pragma once

#include "command/prompterrefusals.h"
#include "prompter/prompterinterface.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

namespace kestrova {

class PrompterController;
class RemoteManagerService;
class ServerResponseChangeScriptCommand;
class VoiceFollowSwitch;

// The controller role: this device shows the host's prompter scaled into its own window. It
// lays the script out with the host's measurements, moves between bookmarks and scripts
// itself, forwards every other input to the host and follows the host's scroll values.
class ControllerPrompterInterface : public PrompterInterface
{
public:
    ControllerPrompterInterface(PrompterController &controller, RemoteManagerService &remoteManager);
    ~ControllerPrompterInterface() override;

    std::optional<PrompterActions> processInput(const BaseCommand &command) override;
    void toScript(int index) override;
    void jumpToPosition(double pos) override;
    void syncTickValues(bool isPaused, int speedIndex, bool isMoveDownward, double pos) override;
    Json setupScript(int index, const std::optional<Json> &setupScriptResult) override;
    void cleanup() override;
    void onScreenResized() override;
    QCoro::Task<> remoteSetup() override;

    // The host told its size: lay out for it, asking again for the script that was active.
    void applyServerDimension(double width, double height);
    // The host's layout of the requested script arrived.
    QCoro::Task<> changeScript(ServerResponseChangeScriptCommand response);

private:
    void _send(const BaseCommand &command);
    QCoro::Task<> _onCommand(QString data);
    QCoro::Task<> _requestChangeScript(int index);
    void _onTickValues(bool isPaused, int speedIndex, bool isMoveDownward, double pos);
    // The host refused the set-up or the script asked for: stop waiting, close with its reason.
    void _onRefused(PrompterRefusals reason);

    PrompterController &_controller;
    RemoteManagerService &_remoteManager;
    bool _cleanedUp = false;
    // Following runs on the host: this prompter's switch asks it.
    QPointer<VoiceFollowSwitch> _followVoice;
};

} // namespace kestrova
