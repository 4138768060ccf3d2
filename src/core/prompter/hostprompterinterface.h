#pragma once

#include "prompter/prompterinterface.h"
#include "remote/remotetickvalues.h"

#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QString>

#include <memory>

namespace kestrova {

class ClientRequestChangeScriptCommand;
class ClientRequestSetupCommand;
class PrompterController;
class RemoteManagerService;
class UniversalDocument;

// The host role: this device shows the prompter for a remote controller, performs the inputs
// it sends and streams the scroll values back. Listens for the controller's prompter commands
// from its creation until cleanup.
class HostPrompterInterface : public PrompterInterface
{
public:
    HostPrompterInterface(PrompterController &controller, RemoteManagerService &remoteManager);
    ~HostPrompterInterface() override;

    // A controller asked for a prompter: an open one is closed first, and the new one opens
    // in the host role with the received document. A request whose document the prompter could
    // not show is refused (and logged) before anything closes.
    static QCoro::Task<> setupPrompter(ClientRequestSetupCommand request, RemoteManagerService &remoteManager);
    // What a controller's document may hold: the layout's time and memory grow with the lines and,
    // for a run of text without a break, with its length. Well above any script read aloud.
    static constexpr int maxScriptLines = 100000;
    static constexpr int maxUnbrokenRun = 10000;

    // The request's document as the prompter would read it; throws std::runtime_error naming what
    // makes it unusable, a document beyond the limits above included.
    static std::unique_ptr<UniversalDocument> readSetupDocument(const ClientRequestSetupCommand &request);

    std::optional<PrompterActions> processInput(const BaseCommand &command) override;
    void toScript(int index) override;
    void jumpToPosition(double pos) override;
    void syncTickValues(bool isPaused, int speedIndex, bool isMoveDownward, double pos) override;
    Json setupScript(int index, const std::optional<Json> &setupScriptResult) override;
    void cleanup() override;
    void onScreenResized() override;
    QCoro::Task<> remoteSetup() override;

    // The controller asked for a script: lay it out and answer with the set-up result.
    void changeScript(const ClientRequestChangeScriptCommand &request);

private:
    bool _controllerRegistered() const;
    void _send(const BaseCommand &command);
    void _onCommand(const QString &data);
    // Tells the controller whether this host follows the presenter's voice.
    void _sendFollowVoice();

    PrompterController &_controller;
    RemoteManagerService &_remoteManager;
    // The values last sent; a frame that changes none of them sends nothing.
    RemoteTickValues _lastSent{false, 0, false, 0};
    bool _cleanedUp = false;
    QMetaObject::Connection _followVoiceWatch;
};

} // namespace kestrova
