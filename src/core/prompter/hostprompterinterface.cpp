/*
 * Serves a remote controller from the device that shows the prompter. A setup request is checked
 * first and then opens a prompter in this role, which sends its view size, lays out the script the
 * controller asks for and starts once the controller reports ready. After that the controller's
 * inputs run on the local prompter, and changed scroll values go back to it. A document or script
 * that cannot be used is answered with a refusal, so the other side stops waiting. The command
 * listener and the voice watch last from the constructor until cleanup.
 */
#include "prompter/hostprompterinterface.h"

#include "app/asynchelper.h"
#include "command/clienteventcommand.h"
#include "command/clientrequestchangescriptcommand.h"
#include "command/clientrequestsetupcommand.h"
#include "command/enumnames.h"
#include "command/servereventcommand.h"
#include "command/serverresponsechangescriptcommand.h"
#include "command/serverresponsedimensioncommand.h"
#include "document/universaldocument.h"
#include "logging/applogger.h"
#include "prompter/promptercontroller.h"
#include "remote/remotemanagerservice.h"
#include "voice/voicefollowswitch.h"

#include <QCoro/QCoroTimer>
#include <QPointer>
#include <QTextDocument>

#include <stdexcept>
#include <string>

namespace kestrova {

HostPrompterInterface::HostPrompterInterface(PrompterController &controller, RemoteManagerService &remoteManager)
    : _controller(controller),
      _remoteManager(remoteManager)
{
    // The manager has a single slot for this listener, so assigning replaces an earlier one. It
    // captures this and must not outlive the object.
    _remoteManager.serverPrompterCommandListener = [this](const QString &data) { _onCommand(data); };
    // With the controller as context, Qt drops the connection when the controller is destroyed;
    // the handle lets cleanup end it sooner.
    _followVoiceWatch = QObject::connect(&VoiceFollowSwitch::of(controller), &VoiceFollowSwitch::changed, &controller,
                                         [this] { _sendFollowVoice(); });
}

HostPrompterInterface::~HostPrompterInterface()
{
    // A prompter dropped without closing must not leave its listener behind.
    if (!_cleanedUp)
        cleanup();
}

// The request is taken by value because it is still read after the wait. The manager is only
// referenced and must outlive the coroutine.
QCoro::Task<> HostPrompterInterface::setupPrompter(ClientRequestSetupCommand request,
                                                   RemoteManagerService &remoteManager)
{
    // Only the verdict is used: the parsed document is discarded and the new prompter receives the
    // JSON text.
    if (!acceptSetupDocument(request, remoteManager))
        co_return;
    // The wait is needed only when a prompter was open and has to finish closing.
    if (remoteManager.closePrompterIfOpened())
        co_await QCoro::sleepFor(PrompterController::setupDelay);
    PrompterController::navigate(request.editorCursorOffset(), request.fullScreenMode(), true,
                                 request.universalDocument());
}

std::unique_ptr<UniversalDocument> HostPrompterInterface::readSetupDocument(const ClientRequestSetupCommand &request)
{
    // Kept in a named variable because the string view below points into these bytes without
    // owning them.
    const QByteArray text = request.universalDocument().toUtf8();
    auto document = std::make_unique<UniversalDocument>(
        UniversalDocument::fromJsonText(std::string_view(text.constData(), size_t(text.size()))));
    // A plain runtime_error and not a Refused, so the controller is told unreadable.
    if (document->scriptCount() == 0)
        throw std::runtime_error("Unexpected document: no script");
    for (int i = 0; i < document->scriptCount(); ++i) {
        const QTextDocument &text = *document->script(i).document();
        // Each line is one text block: 100000 lines pass and 100001 are refused.
        if (text.blockCount() > maxScriptLines)
            throw Refused(PrompterRefusals::tooManyLines, "Unsupported document: a script of more than "
                                                              + std::to_string(maxScriptLines) + " lines");
        int run = 0;
        for (const QChar character : text.toPlainText()) {
            // For "ab cd" the count goes 1, 2, 0, 1, 2. Line ends are white space too, so a run
            // never spans two lines. The count is in UTF-16 units, so a character outside the
            // basic plane adds two. A run of 10000 passes and the next unit throws.
            run = character.isSpace() ? 0 : run + 1;
            if (run > maxUnbrokenRun)
                throw Refused(PrompterRefusals::unbrokenRun, "Unsupported document: more than "
                                                                 + std::to_string(maxUnbrokenRun)
                                                                 + " characters without a space");
        }
    }
    return document;
}

std::unique_ptr<UniversalDocument> HostPrompterInterface::acceptSetupDocument(const ClientRequestSetupCommand &request,
                                                                              RemoteManagerService &remoteManager)
{
    try {
        // One handler covers parse errors and exceeded limits alike; _refuse tells them apart.
        return readSetupDocument(request);
    } catch (const std::exception &error) {
        _refuse(remoteManager, QStringLiteral("setupPrompter"), error);
        return nullptr;
    }
}

void HostPrompterInterface::_refuse(RemoteManagerService &remoteManager, const QString &request,
                                    const std::exception &error)
{
    remoteManager.logger().e(QStringLiteral("HostPrompterInterface ") + request + QStringLiteral(": refused: ")
                             + QString::fromUtf8(error.what()));
    // The pointer cast gives null for other exceptions, which are then reported as unreadable. The
    // controller receives only the reason; the error text stays in the log.
    const auto *refused = dynamic_cast<const Refused *>(&error);
    remoteManager.serverSendCommand(
        dumpJsonQ(ServerEventCommand(refused ? refused->reason : PrompterRefusals::unreadable).toJson()));
}

std::optional<PrompterActions> HostPrompterInterface::processInput(const BaseCommand &command)
{
    // Of this device's own input only close is performed. The controller's commands skip this
    // method, so a close it sends is not echoed back as a manual close.
    static const QList<PrompterActions> performedHere{PrompterActions::close};
    const std::optional<PrompterActions> performed = _controller.processInput(command, performedHere);
    if (performed == PrompterActions::close && _controllerRegistered())
        _send(ServerEventCommand(ServerEvents::prompterManuallyClosed));
    return performed;
}

void HostPrompterInterface::toScript(int)
{
    // Scripts change on a host only when the controller asks.
}

void HostPrompterInterface::jumpToPosition(double pos)
{
    _controller.jumpToPosition(pos);
}

void HostPrompterInterface::syncTickValues(bool isPaused, int speedIndex, bool isMoveDownward, double pos)
{
    const RemoteTickValues values{isPaused, speedIndex, isMoveDownward, pos};
    // A prompter paused at one position sends once, however many frames pass. _lastSent changes
    // only after a send, so values skipped for want of a controller still go out once one
    // registers.
    if (values == _lastSent || !_controllerRegistered())
        return;
    _remoteManager.serverSendTickValues(isPaused, speedIndex, isMoveDownward, pos);
    _lastSent = values;
}

Json HostPrompterInterface::setupScript(int index, const std::optional<Json> &)
{
    // The result passed in is ignored: the host measures for itself, and its result is what the
    // controller lays out with.
    return _controller.setupScript(index, std::nullopt);
}

void HostPrompterInterface::cleanup()
{
    _cleanedUp = true;
    _remoteManager.serverRemovePrompterCommandListener();
    QObject::disconnect(_followVoiceWatch);
}

void HostPrompterInterface::onScreenResized()
{
    _controller.onScreenResized([this] {
        if (_controllerRegistered())
            _send(ServerEventCommand(ServerEvents::prompterScreenResized));
    });
}

QCoro::Task<> HostPrompterInterface::remoteSetup()
{
    const QPointer<PrompterController> controller(&_controller);
    // Full screen comes first because it can change the view size, which is read only once this
    // has finished.
    QCoro::Task<> entering = _controller._configureFullScreenMode(true);
    co_await entering;
    if (!controller || controller->closing)
        co_return;
    const QSizeF size = controller->localViewSize();
    // The size was read before this wait, while the prompter was known to exist, and is sent after
    // it if the prompter and a controller are still there.
    co_await QCoro::sleepFor(PrompterController::setupDelay);
    // The role lives as long as its prompter.
    if (!controller || controller->closing || !_controllerRegistered())
        co_return;
    _send(ServerResponseDimensionCommand(size.width(), size.height()));
}

void HostPrompterInterface::changeScript(const ClientRequestChangeScriptCommand &request)
{
    // State and index are saved before anything changes, so that either failure below can return
    // to them.
    const ConfigureStates before = _controller.configureState;
    const int shown = _controller.activeScriptIndex();
    // If the prompter was already loading there is no shown script to return to, and a failure
    // leaves it loading.
    const bool wasShowing = before != ConfigureStates::loading;
    const auto showAgain = [&] {
        _controller.configureState = before;
        _controller.updateMarkDirty();
    };
    if (wasShowing) {
        _controller.configureState = ConfigureStates::loading;
        _controller.updateMarkDirty();
    }
    Json result;
    try {
        result = setupScript(request.scriptIndex(), std::nullopt);
    } catch (const std::exception &error) {
        // The layout fails before it changes anything: the script shown goes on.
        if (wasShowing)
            showAgain();
        _refuse(_remoteManager, QStringLiteral("changeScript"), error);
        return;
    }
    // Without a controller nothing is sent and the new layout stays. After a successful send the
    // state remains loading until the controller's ready event starts the script.
    if (_controllerRegistered()
        && !_remoteManager.serverSendCommand(
            dumpJsonQ(ServerResponseChangeScriptCommand(request.scriptIndex(), result).toJson()))) {
        // The controller cannot take this layout and goes back: as after a layout that failed, the
        // script shown before goes on, where it was (its state outlives set-ups).
        if (wasShowing) {
            // The new layout has already replaced the old one, so the earlier script is laid out
            // again before its state returns. The result is not needed, as the controller gets a
            // refusal.
            setupScript(shown, std::nullopt);
            showAgain();
        }
        _refuse(_remoteManager, QStringLiteral("changeScript"),
                Refused(PrompterRefusals::tooLarge, "Unsupported script: its layout is too large to send"));
    }
}

bool HostPrompterInterface::_controllerRegistered() const
{
    return !_remoteManager.serverConnections().isEmpty();
}

void HostPrompterInterface::_sendFollowVoice()
{
    // The switch is read at the moment of sending, so the same method serves a change and the
    // first report after ready.
    if (_controllerRegistered())
        _send(ServerEventCommand(VoiceFollowSwitch::of(_controller).isOn() ? ServerEvents::followVoiceOn
                                                                          : ServerEvents::followVoiceOff));
}

void HostPrompterInterface::_send(const BaseCommand &command)
{
    // The result is dropped here; changeScript sends its layout directly because it has to know
    // whether that went out.
    _remoteManager.serverSendCommand(dumpJsonQ(command.toJson()));
}

void HostPrompterInterface::_onCommand(const QString &data)
{
    const BaseCommand command = BaseCommand::fromJson(parseJson(data));
    switch (command.type()) {
    case CommandTypes::clientRequestChangeScript:
        changeScript(*command.as<ClientRequestChangeScriptCommand>());
        break;
    case CommandTypes::keyboardInput:
    case CommandTypes::gestureInput:
    case CommandTypes::mediaInput:
    case CommandTypes::panelInput:
        // The controller's inputs run here whatever the host's own role would allow.
        _controller.processInput(command, std::nullopt);
        break;
    case CommandTypes::clientEvent:
        switch (const ClientEvents event = command.as<ClientEventCommand>()->clientEvent()) {
        case ClientEvents::prompterReady:
            // The controller has its layout by now, so both sides start from the same script.
            _controller.configureState = ConfigureStates::start;
            AsyncHelper::detach(_controller.configure());
            // The controller's toggle starts from what this host does.
            _sendFollowVoice();
            break;
        case ClientEvents::prompterScreenResized:
            _controller.configureState = ConfigureStates::screenResized;
            AsyncHelper::detach(_controller.configure());
            break;
        case ClientEvents::followVoiceOn:
        case ClientEvents::followVoiceOff:
            VoiceFollowSwitch::of(_controller).setOnForPeer(event == ClientEvents::followVoiceOn);
            break;
        case ClientEvents::unknown:
            break;
        }
        break;
    default:
        // This is no coroutine, so the exception goes straight to the code that called the
        // listener.
        throw std::runtime_error("Unexpected type: " + std::string(enumName(command.type())));
    }
}

} // namespace kestrova
