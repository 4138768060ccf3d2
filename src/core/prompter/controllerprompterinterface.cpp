/*
 * Mirrors a remote host's prompter: navigation runs on the local controller, commands other than
 * script changes go to the host as JSON, and the host's replies and scroll values are applied as
 * they arrive. The constructor registers the listeners and cleanup removes them. A script opens in
 * steps: remoteSetup sends the document, the host's dimension reply reaches applyServerDimension,
 * toScript asks for the script, and changeScript lays it out with the host's result, starts it and
 * reports ready. The coroutines that sleep check their prompter again before going on, because it
 * may have closed meanwhile.
 */
#include "prompter/controllerprompterinterface.h"

#include "app/asynchelper.h"
#include "command/clienteventcommand.h"
#include "command/clientrequestchangescriptcommand.h"
#include "command/clientrequestsetupcommand.h"
#include "command/enumnames.h"
#include "command/panelinputcommand.h"
#include "command/servereventcommand.h"
#include "command/serverresponsechangescriptcommand.h"
#include "command/serverresponsedimensioncommand.h"
#include "document/universaldocument.h"
#include "i18n/apptranslations.h"
#include "prompter/hostprompterinterface.h"
#include "prompter/promptercontroller.h"
#include "remote/remotemanagerservice.h"
#include "voice/voicefollowswitch.h"

#include <QCoro/QCoroTimer>
#include <QLocale>
#include <QPointer>

#include <chrono>
#include <stdexcept>
#include <string>

namespace kestrova {

namespace {

// The pause before asking for a script and before telling the host this side is ready.
constexpr std::chrono::milliseconds changeScriptDelay{250};

// An empty action equals none of the three, so input that triggered nothing counts as no script
// change and is still forwarded.
bool changesScript(std::optional<PrompterActions> action)
{
    return action == PrompterActions::previousScript || action == PrompterActions::nextScript
        || action == PrompterActions::toScriptWithParameter;
}

// What this device's user reads when the host refuses; the limits are the host's documented ones.
QString refusalMessage(PrompterRefusals reason)
{
    // The limits are written with the app language's digit grouping: 100000 reads as 100,000 in US
    // English.
    const QLocale locale(AppTranslations::currentLocaleName());
    switch (reason) {
    case PrompterRefusals::tooManyLines:
        return AppTranslations::tr(QStringLiteral("prompterRefusedTooManyLines"),
                                   {locale.toString(HostPrompterInterface::maxScriptLines)});
    case PrompterRefusals::unbrokenRun:
        return AppTranslations::tr(QStringLiteral("prompterRefusedUnbrokenRun"),
                                   {locale.toString(HostPrompterInterface::maxUnbrokenRun)});
    case PrompterRefusals::tooLarge:
        return AppTranslations::tr(QStringLiteral("prompterRefusedTooLarge"));
    case PrompterRefusals::unreadable:
        return AppTranslations::tr(QStringLiteral("prompterRefusedUnreadable"));
    // Leaves the switch for the general message, which also serves a reason the cases do not list.
    case PrompterRefusals::unknown:
        break;
    }
    return AppTranslations::tr(QStringLiteral("prompterRefused"));
}

} // namespace

ControllerPrompterInterface::ControllerPrompterInterface(PrompterController &controller,
                                                         RemoteManagerService &remoteManager)
    : _controller(controller),
      _remoteManager(remoteManager)
{
    // Both listeners capture this, so they must be gone before the object is.
    _remoteManager.clientAddPrompterCommandListener(
        [this](QString data) { return _onCommand(std::move(data)); },
        [this](bool isPaused, int speedIndex, bool isMoveDownward, double pos) {
            _onTickValues(isPaused, speedIndex, isMoveDownward, pos);
        });
    _followVoice = &VoiceFollowSwitch::of(controller);
    // This callback captures this as well; cleanup swaps it for an empty one. With the link down
    // the change is not sent.
    _followVoice->setPeer([this](bool on) {
        if (_remoteManager.clientConnected())
            _send(ClientEventCommand(on ? ClientEvents::followVoiceOn : ClientEvents::followVoiceOff));
    });
}

// A virtual call from a destructor runs this class's own cleanup, whatever a subclass overrides.
ControllerPrompterInterface::~ControllerPrompterInterface()
{
    // A prompter dropped without closing must not leave its listeners behind.
    if (!_cleanedUp)
        cleanup();
}

std::optional<PrompterActions> ControllerPrompterInterface::processInput(const BaseCommand &command)
{
    // Navigation needs this device's layout; everything else moves the host, whose values come back.
    static const QList<PrompterActions> performedHere{
        PrompterActions::close,        PrompterActions::previousBookmark, PrompterActions::nextBookmark,
        PrompterActions::toBookmarkWithParameter, PrompterActions::previousScript, PrompterActions::nextScript,
        PrompterActions::toScriptWithParameter};
    // Close and bookmark moves are performed here and forwarded too. Only a returned script change
    // is held back.
    const std::optional<PrompterActions> performed = _controller.processInput(command, performedHere);
    // A change of script reaches the host as its own request.
    if (!changesScript(performed) && _remoteManager.clientConnected())
        _send(command);
    return performed;
}

void ControllerPrompterInterface::toScript(int index)
{
    // With three scripts only 0 to 2 pass, and the active one is ignored. applyServerDimension
    // clears the active index first to get past that check.
    if (!_remoteManager.clientConnected() || index == _controller.activeScriptIndex() || index < 0
        || index >= _controller.scriptCount())
        return;
    // The loading state set here lasts until changeScript starts the script or a refusal closes
    // the prompter.
    if (_controller.configureState != ConfigureStates::loading) {
        _controller.configureState = ConfigureStates::loading;
        _controller.updateMarkDirty();
    }
    AsyncHelper::detach(_requestChangeScript(index));
}

void ControllerPrompterInterface::jumpToPosition(double pos)
{
    _controller.jumpToPosition(pos);
}

// Nothing goes back from this side: the scroll values come from the host, through _onTickValues.
void ControllerPrompterInterface::syncTickValues(bool, int, bool, double)
{
}

Json ControllerPrompterInterface::setupScript(int index, const std::optional<Json> &setupScriptResult)
{
    return _controller.setupScript(index, setupScriptResult);
}

void ControllerPrompterInterface::cleanup()
{
    _cleanedUp = true;
    _remoteManager.clientRemovePrompterCommandListener();
    // The pointer turns null by itself if the switch was destroyed first.
    if (_followVoice)
        _followVoice->setPeer({});
}

void ControllerPrompterInterface::onScreenResized()
{
    // The event leaves from the callback, when the controller calls it. The host answers by
    // configuring again for the new size.
    _controller.onScreenResized([this] {
        if (_remoteManager.clientConnected())
            _send(ClientEventCommand(ClientEvents::prompterScreenResized));
    });
}

QCoro::Task<> ControllerPrompterInterface::remoteSetup()
{
    // Taken before the wait, since the prompter may be destroyed during it. Afterwards this
    // pointer has to be tested first: _remoteManager is reached through this object, which is gone
    // when the prompter is.
    const QPointer<PrompterController> controller(&_controller);
    co_await QCoro::sleepFor(PrompterController::setupDelay);
    // The role lives as long as its prompter.
    if (!controller || controller->closing || !_remoteManager.clientConnected())
        co_return;
    // The document is serialized after the wait, so it carries the content of that moment.
    _send(ClientRequestSetupCommand(dumpJsonQ(controller->universalDocument().toJson()),
                                    controller->editorCursorOffset(),
                                    QString::fromUtf8(enumName(controller->fullScreenMode()))));
}

void ControllerPrompterInterface::applyServerDimension(double width, double height)
{
    _controller.setHostDeviceSize(width, height);
    // Read before the reset below discards it. With three scripts an active index of 2 is kept,
    // while -1 or 5 becomes 0; with no scripts toScript turns the 0 away.
    int index = _controller.activeScriptIndex();
    // A document naming no script starts on its first, as it does alone.
    if (index < 0 || index >= _controller.scriptCount())
        index = 0;
    // With no active script the request goes out even for the script already shown.
    _controller.resetActiveScriptIndex();
    toScript(index);
}

// The response is taken by value, so the coroutine owns it across the wait.
QCoro::Task<> ControllerPrompterInterface::changeScript(ServerResponseChangeScriptCommand response)
{
    const QPointer<PrompterController> controller(&_controller);
    const Json &received = response.setupScriptResult();
    // The layout is made before the first wait, while the prompter is known to exist.
    const Json own = setupScript(response.scriptIndex(), received);
    const PrompterContext &context = PrompterController::context();
    // The hook may be unset or return null, and then nothing is recorded. Otherwise both sides'
    // layout figures are kept together for comparison.
    if (Json *diagnostics = context.diagnostics ? context.diagnostics() : nullptr)
        (*diagnostics)["lastPrompterDiag"] = Json{{"host", received.at("diag")}, {"controller", own.at("diag")}};
    co_await QCoro::sleepFor(changeScriptDelay);
    if (!controller || controller->closing)
        co_return;
    controller->configureState = ConfigureStates::start;
    // Configuring is detached, so the ready event below does not wait for it to finish; the host
    // starts its own configuring when that event arrives.
    AsyncHelper::detach(controller->configure());
    if (_remoteManager.clientConnected())
        _send(ClientEventCommand(ClientEvents::prompterReady));
}

QCoro::Task<> ControllerPrompterInterface::_requestChangeScript(int index)
{
    const QPointer<PrompterController> controller(&_controller);
    co_await QCoro::sleepFor(changeScriptDelay);
    // The link is tested again because it can drop during the wait. The answer comes through
    // _onCommand, as a layout or a refusal.
    if (controller && !controller->closing && _remoteManager.clientConnected())
        _send(ClientRequestChangeScriptCommand(index));
}

void ControllerPrompterInterface::_send(const BaseCommand &command)
{
    // Unsent while the link is down; the broken-link close follows.
    static_cast<void>(_remoteManager.clientSendCommand(dumpJsonQ(command.toJson())));
}

// Takes the data by value because a coroutine can outlive the caller's string.
QCoro::Task<> ControllerPrompterInterface::_onCommand(QString data)
{
    const BaseCommand command = BaseCommand::fromJson(parseJson(data));
    switch (command.type()) {
    case CommandTypes::serverResponseDimension: {
        const auto dimension = *command.as<ServerResponseDimensionCommand>();
        applyServerDimension(dimension.deviceWidth(), dimension.deviceHeight());
        break;
    }
    case CommandTypes::serverResponseChangeScript: {
        QCoro::Task<> changing = changeScript(*command.as<ServerResponseChangeScriptCommand>());
        co_await changing;
        break;
    }
    case CommandTypes::serverEvent:
        switch (const ServerEvents event = command.as<ServerEventCommand>()->serverEvent()) {
        case ServerEvents::prompterManuallyClosed:
            _remoteManager.closePrompterIfOpened();
            break;
        case ServerEvents::prompterScreenResized:
            // configure takes no arguments; the state set just before marks this run as a resize
            // and not a start.
            _controller.configureState = ConfigureStates::screenResized;
            AsyncHelper::detach(_controller.configure());
            break;
        case ServerEvents::followVoiceOn:
        case ServerEvents::followVoiceOff:
            if (_followVoice)
                _followVoice->setPeerState(event == ServerEvents::followVoiceOn);
            break;
        case ServerEvents::prompterRefused:
            _onRefused(command.as<ServerEventCommand>()->reason());
            break;
        // An unknown event is passed over, whereas an unexpected command type below throws.
        case ServerEvents::unknown:
            break;
        }
        break;
    default:
        // Thrown inside a coroutine, this reaches whoever awaits the task and not the code that
        // called the listener.
        throw std::runtime_error("Unexpected type: " + std::string(enumName(command.type())));
    }
}

void ControllerPrompterInterface::_onRefused(PrompterRefusals reason)
{
    // Back to the editor with the reason. Closed as the link closes it: the host refused and
    // keeps what it shows, so no close goes to it.
    _controller.errorMessage = refusalMessage(reason);
    static const QList<PrompterActions> closeHere{PrompterActions::close};
    // Goes straight to the controller, since this class's own processInput would also send the
    // close to the host. The message is set first so that it is in place when the prompter closes.
    _controller.processInput(PanelInputCommand(PrompterActions::close), closeHere);
}

void ControllerPrompterInterface::_onTickValues(bool isPaused, int speedIndex, bool isMoveDownward, double pos)
{
    // Values that arrive before a script is set up are dropped, as there is no state to hold them.
    if (!_controller.isScriptStateReady())
        return;
    ScriptState &state = _controller.scriptState();
    // Compared before the state is overwritten, or a change could not be seen. Speed, direction
    // and position are stored without marking anything dirty here.
    const bool pauseChanged = state.isPaused != isPaused;
    state.isPaused = isPaused;
    state.speedIndex = speedIndex;
    state.isMoveDownward = isMoveDownward;
    state.pos = pos;
    // The button redraws at once and reads the state, so the state comes first.
    if (pauseChanged) {
        static const QStringList groups{PrompterController::widgetIdTogglePauseButtonDirty};
        _controller.updateMarkDirty(groups);
    }
}

} // namespace kestrova
