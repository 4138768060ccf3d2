/*
 * Joins the prompter's roles to the screen, the route and the remote link. The controller owns the
 * document and the role objects and holds the state they share; its methods largely pass calls on
 * to them. A set-up runs the layout, then binds the inputs, then resets the scrolling, while each
 * frame goes from the ticker through _onTick to the scroll engine. Screen inputs enter at
 * handleInput, where the prompter interface decides, and processInput performs them here.
 * fromRouteArguments builds a controller in the needed order: construct, attach the remote role,
 * connect the close request, then onInit.
 */
#include "prompter/promptercontroller.h"

#include "app/approutes.h"
#include "app/controllerregistry.h"
#include "app/navigationport.h"
#include "document/universaldocument.h"
#include "i18n/apptranslations.h"
#include "profile/platformhelper.h"
#include "prompter/controllerprompterinterface.h"
#include "prompter/frameticker.h"
#include "prompter/hostprompterinterface.h"
#include "prompter/prompteractionhandler.h"
#include "prompter/prompterlayout.h"
#include "prompter/prompterlifecycle.h"
#include "prompter/prompterscrollengine.h"
#include "prompter/standaloneprompterinterface.h"
#include "remote/remotemanagerservice.h"
#include "settings/appsettings.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

QSizeF boundedViewSize(const QSizeF &size)
{
    // NaN is tested first because std::clamp would hand it back unchanged. A side of -5 becomes 0
    // and an infinite one becomes maxViewExtent.
    const auto bound = [](double extent) {
        return std::isnan(extent) ? 0.0 : std::clamp(extent, 0.0, PrompterController::maxViewExtent);
    };
    return QSizeF(bound(size.width()), bound(size.height()));
}

} // namespace

// Members are initialized in the order the class declares them, whatever the order written here.
// The document must precede the layout, the scroll engine the action handler, and the layout the
// lifecycle, since each is dereferenced for the next. The roles receive a controller that is still
// being built.
PrompterController::PrompterController(std::unique_ptr<UniversalDocument> universalDocument,
                                       AssignedInputs assignedInputs, PrompterModes prompterMode,
                                       int editorCursorOffset, FullScreenMode fullScreenMode, QObject *parent)
    : BaseController(parent),
      _universalDocument(std::move(universalDocument)),
      _prompterMode(prompterMode),
      _editorCursorOffset(editorCursorOffset),
      _fullScreenMode(fullScreenMode),
      _prompterInterface(std::make_unique<StandAlonePrompterInterface>(*this)),
      _layout(std::make_unique<PrompterLayout>(*this, *_universalDocument)),
      _scrollEngine(std::make_unique<PrompterScrollEngine>(*this)),
      _actionHandler(std::make_unique<PrompterActionHandler>(*this, *_scrollEngine, std::move(assignedInputs))),
      _lifecycle(std::make_unique<PrompterLifecycle>(*this, *_layout))
{
    _scrollEngine->reset();
    // Global inputs only: no script has a state yet, and the full registration would ask for one.
    // The prompter can thus be closed, or its script changed, before the first set-up.
    _registerInputs(true);
}

PrompterController::AssignedInputs PrompterController::assignedInputsOf(const AppSettings &settings)
{
    // Holds a reference and looks the action up at each call, so the next registration sees
    // changed settings.
    return [&settings](PrompterActions action) { return settings.actionAssignments.value(action); };
}

// The lifecycle role lets the screen sleep again if the prompter goes without closing.
PrompterController::~PrompterController()
{
    // The ticker is not owned and may live on; its callback captures this controller and must not
    // fire after it is gone.
    if (_ticker)
        _ticker->setCallback({});
}

void PrompterController::setLocalViewSize(const QSizeF &size)
{
    _localViewSize = boundedViewSize(size);
}

void PrompterController::setHostDeviceSize(double width, double height)
{
    _layout->setHostDeviceSize(boundedViewSize(QSizeF(width, height)));
}

void PrompterController::setTicker(FrameTicker *ticker)
{
    // Released before the new one is taken, or the old ticker would go on driving this controller
    // as well. Null just detaches, and passing the same ticker again reconnects it.
    if (_ticker)
        _ticker->setCallback({});
    _ticker = ticker;
    if (_ticker)
        _ticker->setCallback([this] { _onTick(); });
}

void PrompterController::setClock(std::function<qint64()> clock)
{
    _scrollEngine->setClock(std::move(clock));
}

void PrompterController::setFrameSteering(FrameSteering steering)
{
    _scrollEngine->setFrameSteering(std::move(steering));
}

void PrompterController::setPrompterInterface(std::unique_ptr<PrompterInterface> prompterInterface)
{
    // Destroys the previous role object at once, so this must not be called from within one of
    // that object's own methods.
    _prompterInterface = std::move(prompterInterface);
}

// Picks the role by the mode fixed at construction. Each connection is kept in _linkWatch so that
// the first break can end the watch, and has this controller as its context, so it also ends with
// the controller.
void PrompterController::attachRemoteRole(RemoteManagerService &remoteManager)
{
    _remoteManager = &remoteManager;
    // Copied into the host's slots below, which run long after this method has returned; it
    // captures nothing but the controller.
    const auto whenBroken = [this](bool broken) {
        if (broken)
            _onBrokenLink(QStringLiteral("prompterErrorBrokenConnection"));
    };
    switch (_prompterMode) {
    case PrompterModes::standAlone:
        break;
    case PrompterModes::controller:
        _linkWatch.append(connect(&remoteManager, &RemoteManagerService::clientConnectedChanged, this,
                                  [this](bool connected) {
                                      // Only the loss of the connection matters here. The message
                                      // tells a host that ended the session from a link that
                                      // broke.
                                      if (!connected)
                                          _onBrokenLink(_remoteManager->clientEndedByHost()
                                                            ? QStringLiteral("prompterErrorHostEnded")
                                                            : QStringLiteral("prompterErrorBrokenConnection"));
                                  }));
        setPrompterInterface(std::make_unique<ControllerPrompterInterface>(*this, remoteManager));
        break;
    case PrompterModes::host:
        _linkWatch.append(connect(&remoteManager, &RemoteManagerService::serverActivatedChanged, this,
                                  [whenBroken](bool activated) { whenBroken(!activated); }));
        _linkWatch.append(connect(&remoteManager, &RemoteManagerService::serverConnectionsChanged, this,
                                  [this, whenBroken] {
                                      // The host stays open while at least one controller is
                                      // connected; losing one of two does not close it.
                                      whenBroken(_remoteManager && _remoteManager->serverConnections().isEmpty());
                                  }));
        setPrompterInterface(std::make_unique<HostPrompterInterface>(*this, remoteManager));
        break;
    }
}

RemoteManagerService *PrompterController::remoteManager() const
{
    return _remoteManager;
}

void PrompterController::_onBrokenLink(const QString &messageKey)
{
    // The watch ends before anything else, so that a second signal about the same break neither
    // replaces the message nor asks for closing again. as_const keeps the loop from detaching the
    // list.
    for (const QMetaObject::Connection &connection : std::as_const(_linkWatch))
        disconnect(connection);
    _linkWatch.clear();
    // Set before the close request, so the notice is in place by the time the prompter closes.
    errorMessage = AppTranslations::tr(messageKey);
    _actionHandler->closePrompter(Json());
}

const UniversalScript *PrompterController::layoutScript() const
{
    return _layout->layoutScript();
}

int PrompterController::fillerLineCount() const
{
    return _layout->fillerLineCount();
}

double PrompterController::allLinesHeight() const
{
    return _layout->allLinesHeight();
}

int PrompterController::activeScriptIndex() const
{
    return _universalDocument->activeScriptIndexInRange().value_or(-1);
}

int PrompterController::scriptCount() const
{
    return _universalDocument->scriptCount();
}

bool PrompterController::isScriptStateReady() const
{
    return scriptStates.contains(activeScriptIndex());
}

ScriptState &PrompterController::scriptState()
{
    // find() adds no entry for a missing index, and reading the value of its end iterator is
    // undefined, hence the need to test isScriptStateReady first. Do not keep the reference across
    // an insertion into scriptStates, which may move the entries.
    return scriptStates.find(activeScriptIndex()).value();
}

const ScriptState &PrompterController::scriptState() const
{
    return scriptStates.find(activeScriptIndex()).value();
}

void PrompterController::updateMarkDirty(const QStringList &groups)
{
    update(groups);
}

void PrompterController::resetActiveScriptIndex()
{
    // With -1 there is no active script, so processInput lets only close and the changes of script
    // through.
    _universalDocument->setActiveScriptIndex(-1);
}

// ---------------------------------------------------------------------------------------
// Roles

Json PrompterController::setupScript(int scriptIndex, const std::optional<Json> &setupScriptResult)
{
    // The layout goes first: the registration reads the bookmarks of the state it leaves behind.
    // If it throws, the old bindings and scroll values have not been touched.
    Json result = _layout->setupScript(scriptIndex, setupScriptResult);
    _registerInputs();
    _scrollEngine->reset();
    return result;
}

std::optional<PrompterActions> PrompterController::handleInput(const BaseCommand &command)
{
    // The role has the first word here, whereas processInput performs the action in this prompter.
    return _prompterInterface->processInput(command);
}

std::optional<PrompterActions> PrompterController::processInput(
    const BaseCommand &command, const std::optional<QList<PrompterActions>> &allowPerformLocally)
{
    return _actionHandler->processInput(command, allowPerformLocally);
}

void PrompterController::_registerInputs(bool onlyGlobal)
{
    _actionHandler->registerInputs(onlyGlobal);
}

QString PrompterController::getKeyboardShortcutTooltip(PrompterActions action) const
{
    return _actionHandler->keyboardShortcutTooltip(action);
}

QMarginsF PrompterController::calculateTapDownDetailsPosition(const QPointF &globalPosition, const QSizeF &deviceSize)
{
    // The arguments are left, top, right and bottom. A tap at (300, 200) on a 1000 by 800 screen
    // gives 300, 200, 700 and 600.
    return QMarginsF(globalPosition.x(), globalPosition.y(), deviceSize.width() - globalPosition.x(),
                     deviceSize.height() - globalPosition.y());
}

// registerInputs binds this same command on every call, so whoever sends it reaches the close
// action whatever keys the user has assigned.
PanelInputCommand PrompterController::_getDefaultCloseCommand()
{
    return PanelInputCommand(PrompterActions::close);
}

void PrompterController::_onTick()
{
    _scrollEngine->onTick();
}

void PrompterController::jumpToPosition(double position)
{
    _scrollEngine->jumpToPosition(position);
}

double PrompterController::scriptPercentage() const
{
    return _scrollEngine->scriptPercentage();
}

void PrompterController::setEditorCursorSync(EditorCursorSync sync)
{
    // Static, and so shared by all prompters rather than tied to this one.
    PrompterLifecycle::setEditorCursorSync(std::move(sync));
}

// ---------------------------------------------------------------------------------------
// Lifecycle

void PrompterController::navigate(int editorCursorOffset, const QString &fullScreenMode, bool hostMode,
                                  const QString &universalDocument)
{
    NavigationPort &navigation = NavigationPort::instance();
    if (navigation.currentRoute() == AppRoutes::prompter)
        return;
    // fromRouteArguments reads these keys back, so both places have to use the same names. The
    // document travels as JSON text and the full-screen mode by its name.
    const QVariantMap arguments{{QStringLiteral("universalDocument"), universalDocument},
                                {QStringLiteral("editorCursorOffset"), editorCursorOffset},
                                {QStringLiteral("fullScreenMode"), fullScreenMode},
                                {QStringLiteral("hostMode"), hostMode}};
    // The arguments are copied into the lambda because the caller's values may be gone when it
    // runs. The navigation port is the timer's context, so the call is dropped if the port is
    // destroyed first.
    QTimer::singleShot(navigateDelay, &navigation, [arguments] {
        NavigationPort &navigation = NavigationPort::instance();
        // A second request within the delay finds the prompter open.
        if (navigation.currentRoute() != AppRoutes::prompter)
            navigation.toNamed(AppRoutes::prompter, arguments);
    });
}

std::unique_ptr<PrompterController> PrompterController::fromRouteArguments(const QVariantMap &arguments,
                                                                           AssignedInputs assignedInputs)
{
    // Kept in a named variable because the string_view below only points into it; a temporary
    // would be gone before the parse.
    const QByteArray text = arguments.value(QStringLiteral("universalDocument")).toString().toUtf8();
    auto document = std::make_unique<UniversalDocument>(
        UniversalDocument::fromJsonText(std::string_view(text.constData(), size_t(text.size()))));
    const int editorCursorOffset = arguments.value(QStringLiteral("editorCursorOffset"), 0).toInt();
    // A missing or unknown name falls back to no full screen.
    const FullScreenMode fullScreenMode =
        enumFromName(arguments.value(QStringLiteral("fullScreenMode")).toString(), FullScreenMode::no);
    auto &registry = ControllerRegistry::instance();
    // The registry is asked first whether the service exists; null means that no remote role is
    // possible.
    RemoteManagerService *remoteManager =
        registry.isRegistered<RemoteManagerService>() ? &registry.find<RemoteManagerService>() : nullptr;
    // A host request wins over an existing client connection. Both remote modes require the
    // service, so the dereference further down cannot meet a null pointer; hostMode without the
    // service gives a standalone prompter.
    PrompterModes mode = PrompterModes::standAlone;
    if (remoteManager && arguments.value(QStringLiteral("hostMode")).toBool())
        mode = PrompterModes::host;
    else if (remoteManager && remoteManager->clientConnected())
        mode = PrompterModes::controller;
    auto controller = std::make_unique<PrompterController>(std::move(document), std::move(assignedInputs), mode,
                                                           editorCursorOffset, fullScreenMode);
    if (mode != PrompterModes::standAlone)
        controller->attachRemoteRole(*remoteManager);
    controller->isLandscape = PlatformHelper::isLandscape();
    // Leaving the route closes the controller; queued, so no action is on the stack when it goes.
    connect(controller.get(), &PrompterController::closeRequested, &NavigationPort::instance(), [] {
        // Because the call is queued, the route may have changed by now. Without the test, a
        // second close request would leave the screen beneath the prompter too.
        NavigationPort &navigation = NavigationPort::instance();
        if (navigation.currentRoute() == AppRoutes::prompter)
            navigation.back();
    }, Qt::QueuedConnection);
    // Comes last, when the role and the close connection are in place. onReady is left to the
    // screen, which calls it once it is shown.
    controller->onInit();
    return controller;
}

void PrompterController::onInit()
{
    _lifecycle->onInit();
}

QCoro::Task<> PrompterController::onReady()
{
    // The lifecycle's task is handed on as it is, so a caller that awaits it waits for the work
    // itself and receives its exceptions; configure() does the same.
    return _lifecycle->onReady();
}

QCoro::Task<> PrompterController::configure()
{
    return _lifecycle->configure();
}

void PrompterController::restart()
{
    _lifecycle->restart();
}

void PrompterController::didChangeMetrics(const QSizeF &size)
{
    _lifecycle->didChangeMetrics(size);
}

void PrompterController::onScreenResized(const std::function<void()> &callback)
{
    _lifecycle->onScreenResized(callback);
}

void PrompterController::onClose()
{
    // The counterpart of closePrompter, which only asks the screen to leave: the closing work
    // itself is done by the lifecycle from here.
    _lifecycle->onClose();
}

QCoro::Task<> PrompterController::_configureFullScreenMode(bool enter)
{
    return _lifecycle->configureFullScreenMode(enter);
}

} // namespace kestrova
