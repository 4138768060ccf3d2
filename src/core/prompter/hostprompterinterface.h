#pragma once

#include "command/prompterrefusals.h"
#include "prompter/prompterinterface.h"
#include "remote/remotetickvalues.h"

#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QString>

#include <memory>
#include <stdexcept>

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

    // A document or script the host will not show, and why.
    class Refused : public std::runtime_error
    {
    public:
        Refused(PrompterRefusals reason, const std::string &what)
            : std::runtime_error(what),
              reason(reason)
        {
        }
        const PrompterRefusals reason;
    };

    // A controller asked for a prompter: an open one is closed first, and the new one opens
    // in the host role with the received document. A request whose document the prompter could
    // not show is refused (see acceptSetupDocument) before anything closes.
    static QCoro::Task<> setupPrompter(ClientRequestSetupCommand request, RemoteManagerService &remoteManager);
    // What a controller's document may hold: the layout's time and memory grow with the lines and,
    // for a run of text without a break, with its length. Well above any script read aloud.
    static constexpr int maxScriptLines = 100000;
    static constexpr int maxUnbrokenRun = 10000;

    // The request's document as the prompter would read it; throws std::runtime_error naming what
    // makes it unusable, Refused for a document beyond the limits above.
    static std::unique_ptr<UniversalDocument> readSetupDocument(const ClientRequestSetupCommand &request);
    // The request's document, or null when it is refused: then the refusal is logged and the
    // controller told why, so it stops waiting.
    static std::unique_ptr<UniversalDocument> acceptSetupDocument(const ClientRequestSetupCommand &request,
                                                                  RemoteManagerService &remoteManager);

    std::optional<PrompterActions> processInput(const BaseCommand &command) override;
    void toScript(int index) override;
    void jumpToPosition(double pos) override;
    void syncTickValues(bool isPaused, int speedIndex, bool isMoveDownward, double pos) override;
    Json setupScript(int index, const std::optional<Json> &setupScriptResult) override;
    void cleanup() override;
    void onScreenResized() override;
    QCoro::Task<> remoteSetup() override;

    // The controller asked for a script: lay it out and answer with the set-up result. A script
    // that cannot be laid out, or whose result is too large to send, is refused instead.
    void changeScript(const ClientRequestChangeScriptCommand &request);

private:
    // Logs the refusal and tells the controller, when one is registered.
    static void _refuse(RemoteManagerService &remoteManager, const QString &request, const std::exception &error);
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
