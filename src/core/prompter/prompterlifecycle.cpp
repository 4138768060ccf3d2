/*
 * Takes a prompter from its first frame to its close, working on a controller it only borrows.
 * onReady starts the ticker, awaits configure and then attaches the media keys, while onClose
 * walks the way back and ends with the wake lock and any error notice. configureState steers the
 * work: only loading runs a full set-up, and other states just mark the screen for an update.
 * Since coroutines wait in between, they check a guarded pointer before touching the controller
 * again.
 */
#include "prompter/prompterlifecycle.h"

#include "app/asynchelper.h"
#include "app/controllerregistry.h"
#include "app/windowmanagerport.h"
#include "command/mediainputcommand.h"
#include "i18n/apptranslations.h"
#include "input/mediaeventservice.h"
#include "logging/applogger.h"
#include "misc/mischelper.h"
#include "platform/screenwakelock.h"
#include "profile/platformhelper.h"
#include "prompter/frameticker.h"
#include "prompter/prompterinterface.h"
#include "prompter/prompterlayout.h"
#include "remote/remotemanagerservice.h"

#include <QCoro/QCoroTimer>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <cmath>
#include <stdexcept>
#include <string>

namespace kestrova {

namespace {

// One callback for the whole process, not one per prompter. It may be empty, so it is tested
// before the call.
PrompterController::EditorCursorSync editorCursorSync;

// A double as the log writes it: 120.0, 120.5.
QString logNumber(double value)
{
    // The 'g' format drops trailing zeros, so 120.0 arrives here as "120" and gets its ".0" back
    // below.
    QString text = QString::number(value, 'g', 15);
    // Infinity, NaN and exponent forms such as 1e+20 stay as they are, since a ".0" would garble
    // them.
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

void logPrompterDebug(const QString &message)
{
    // The logger is fetched anew for each message; without an accessor or a logger the message is
    // dropped.
    const PrompterContext &context = PrompterController::context();
    if (AppLogger *logger = context.logger ? context.logger() : nullptr)
        logger->d(message);
}

} // namespace

PrompterLifecycle::PrompterLifecycle(PrompterController &controller, const PrompterLayout &layout)
    : _controller(controller), _layout(layout)
{
}

PrompterLifecycle::~PrompterLifecycle()
{
    // Does nothing after onClose, which has cleared the flag by then.
    _releaseWakeLock();
}

void PrompterLifecycle::setEditorCursorSync(PrompterController::EditorCursorSync sync)
{
    editorCursorSync = std::move(sync);
}

void PrompterLifecycle::onInit()
{
    // Call this once per prompter: the flag allows for a single matching disable.
    ScreenWakeLock::instance().enable();
    _holdsWakeLock = true;
}

void PrompterLifecycle::_releaseWakeLock()
{
    if (!_holdsWakeLock)
        return;
    ScreenWakeLock::instance().disable();
    _holdsWakeLock = false;
}

QCoro::Task<> PrompterLifecycle::onReady()
{
    // The controller may be destroyed while the set-up waits; the guarded pointer then turns null,
    // whereas the plain reference would dangle.
    const QPointer<PrompterController> self(&_controller);
    try {
        // Frames run before the set-up is done. The scroll engine does not advance the position
        // until configureState is start.
        if (FrameTicker *ticker = _controller.ticker())
            ticker->start();
        co_await configure();
        // The prompter may have been closed during configure. A host never takes media keys
        // itself.
        if (self && !_controller.closing && _controller.prompterMode() != PrompterModes::host)
            co_await _listenToMediaKeys();
    } catch (const std::exception &error) {
        const PrompterContext &context = PrompterController::context();
        if (context.logUnhandledAsyncError)
            context.logUnhandledAsyncError(QString::fromUtf8(error.what()));
        // Never left loading: the prompter closes and says why.
        if (self && !_controller.closing) {
            // The message has to be stored before the signal goes out, because onClose reads it to
            // decide whether to show a notice.
            _controller.errorMessage = AppTranslations::tr(QStringLiteral("prompterErrorSetupFailed"),
                                                           {QString::fromUtf8(error.what())});
            Q_EMIT _controller.closeRequested();
        }
    }
}

QCoro::Task<> PrompterLifecycle::_listenToMediaKeys()
{
    auto &registry = ControllerRegistry::instance();
    if (!registry.isRegistered<MediaEventService>())
        co_return;
    auto &service = registry.find<MediaEventService>();
    const QPointer<PrompterController> self(&_controller);
    // The answer may come after the close, so both the pointer and the closing flag are checked
    // before anything is registered.
    const bool available = co_await service.isAvailable();
    if (!available || !self || _controller.closing)
        co_return;
    // Stored only once the service is available, which lets onClose skip the stop when listening
    // never began.
    _controller.mediaEventService = &service;
    // The handler outlives this prompter (the service keeps it after stopListening).
    service.startListening([self](MediaEventTypes type) {
        if (self && !self->closing)
            self->handleInput(MediaInputCommand(type));
    });
}

QCoro::Task<> PrompterLifecycle::_stopListeningToMediaKeys(MediaEventService *service)
{
    // Static, with the service passed in, because onClose clears the controller's field at once
    // and the controller may be gone before the answer arrives. The service itself can vanish too,
    // hence its own guard.
    const QPointer<MediaEventService> guard(service);
    const bool available = co_await service->isAvailable();
    if (available && guard)
        guard->stopListening();
}

QCoro::Task<> PrompterLifecycle::configure()
{
    // The script is already set up in any state but loading, so a redraw is enough. Calls made
    // after a resize or after the start end here.
    if (_controller.configureState != ConfigureStates::loading) {
        _controller.updateMarkDirty();
        co_return;
    }
    const QPointer<PrompterController> self(&_controller);
    _controller.mainSlidePanelHeight.reset();
    switch (_controller.prompterMode()) {
    case PrompterModes::standAlone: {
        // The window takes its prompter size first, so that the script is set up for that size and
        // not for the earlier one.
        co_await configureFullScreenMode(true);
        if (!self || _controller.closing)
            co_return;
        // A document without an active script, or one out of range, starts on its first.
        int index = _controller.activeScriptIndex();
        // With three scripts, both -1 and 3 become 0.
        if (index < 0 || index >= _controller.scriptCount())
            index = 0;
        const Json result = _controller.setupScript(index, std::nullopt);
        const PrompterContext &context = PrompterController::context();
        if (Json *diagnostics = context.diagnostics ? context.diagnostics() : nullptr)
            (*diagnostics)["lastPrompterDiag"] = Json{{"standalone", result.at("diag")}};
        co_await QCoro::sleepFor(PrompterController::setupDelay);
        // A resize or a close while waiting wins over the start.
        if (!self || _controller.closing || _controller.configureState != ConfigureStates::loading)
            co_return;
        // The state has to change before the nested call: configure then takes its short branch
        // and only marks the screen, instead of setting up again.
        _controller.configureState = ConfigureStates::start;
        co_await configure();
        break;
    }
    case PrompterModes::controller:
    case PrompterModes::host: {
        // Unlike the standalone branch, this one does not set configureState to start itself; the
        // interface's task does the paired set-up.
        QCoro::Task<> settingUp = _controller.prompterInterface().remoteSetup();
        co_await settingUp;
        break;
    }
    default:
        // Thrown inside a coroutine, so it surfaces where the task is awaited; from onReady that
        // leads to the error notice.
        throw std::runtime_error("Unexpected prompterMode: " + std::string(enumName(_controller.prompterMode())));
    }
}

void PrompterLifecycle::restart()
{
    // Without going back to loading, configure would only redraw and keep the old set-up.
    _controller.configureState = ConfigureStates::loading;
    _controller.updateMarkDirty();
    AsyncHelper::detach(configure());
}

void PrompterLifecycle::didChangeMetrics(const QSizeF &size)
{
    // The new size is stored even when the checks below decide that it is no resize.
    _controller.setLocalViewSize(size);
    const QSizeF localViewSize = _controller.localViewSize();
    // Sizes before the first layout, and the prompter's own maximising, are no resize.
    const std::optional<QSizeF> &laidOutViewSize = _layout.laidOutViewSize();
    if (_controller.windowResizing || !laidOutViewSize || *laidOutViewSize == localViewSize)
        return;
    if (PlatformHelper::isNativeMobile()) {
        // On mobile only a turn of the device counts. From 400x800 to 400x500 the view stays
        // portrait and nothing happens; 800x400 is landscape and goes on. A square view counts as
        // portrait.
        const bool landscape = localViewSize.width() > localViewSize.height();
        if (landscape == _controller.isLandscape)
            return;
        _controller.isLandscape = landscape;
    }
    // Sent through the interface so that the role decides what a resize means; standing alone, it
    // comes back to the controller's onScreenResized.
    _controller.prompterInterface().onScreenResized();
}

void PrompterLifecycle::onScreenResized(const std::function<void()> &callback)
{
    if (_controller.configureState == ConfigureStates::screenResized)
        return;
    // Leaving start stops the scrolling, and leaving loading makes a standalone set-up that is
    // still in its delay give up. Further resizes are ignored until the state changes again.
    _controller.configureState = ConfigureStates::screenResized;
    AsyncHelper::detach(configure());
    if (callback)
        callback();
}

void PrompterLifecycle::onClose()
{
    PrompterController &controller = _controller;
    const PrompterModes mode = controller.prompterMode();
    logPrompterDebug(QStringLiteral("PrompterController.onClose(): ") + QString::fromUtf8(enumName(mode))
                     + QStringLiteral(" - calledFromInterface: ") + boolText(controller.calledFromInterface));
    // Set before anything else, so that waiting coroutines, the media key handler and the scroll
    // tick stop acting on this prompter during the steps below.
    controller.closing = true;
    // Closed from the link or by a broken link, it takes the dialogs over it along.
    MiscHelper::closeDialogs();
    // A close that came from the interface is not sent back to it, and a host does not send one at
    // all.
    if (mode != PrompterModes::host && !controller.calledFromInterface)
        controller.prompterInterface().processInput(PrompterController::_getDefaultCloseCommand());
    if (controller.mediaEventService && mode != PrompterModes::host) {
        AsyncHelper::detach(_stopListeningToMediaKeys(controller.mediaEventService));
        controller.mediaEventService = nullptr;
    }
    if (FrameTicker *ticker = controller.ticker(); ticker && ticker->isTicking())
        ticker->stop();
    // Leaving the frame mode completes at once: the window is restored synchronously.
    AsyncHelper::detach(configureFullScreenMode(false));
    // Needs the script state and the laid-out lines, so it runs ahead of the interface's cleanup.
    _syncEditorCursorOffset();
    controller.prompterInterface().cleanup();
    controller.setTicker(nullptr);
    controller.scrollController = nullptr;
    _releaseWakeLock();
    if (controller.errorMessage) {
        // The message is copied and the timer is tied to the application, so the notice appears
        // even if the controller is gone by then.
        QTimer::singleShot(PrompterController::errorNoticeDelay, QCoreApplication::instance(),
                           [message = *controller.errorMessage] {
                               MiscHelper::showSnackbar(message, MiscHelperSnackbarTypes::error);
                           });
    }
}

QCoro::Task<> PrompterLifecycle::configureFullScreenMode(bool enter)
{
    WindowManagerPort *window = WindowManagerPort::instance();
    if (!window || !PlatformHelper::isNativeDesktop() || _controller.prompterMode() == PrompterModes::controller)
        co_return;
    const QPointer<PrompterController> self(&_controller);
    // While this is set, didChangeMetrics records sizes but does not treat them as a resize.
    _controller.windowResizing = true;
    // A chosen prompter screen is covered whole, whatever the frame mode; otherwise the frame mode.
    const bool frameMode = _controller.fullScreenMode() != FullScreenMode::no;
    if (enter) {
        // Maximising is the fallback: it is tried only if no prompter screen was entered, the
        // frame mode asks for it and the window is not maximised yet.
        if (!co_await window->enterPrompterScreen() && frameMode && !window->isMaximized())
            co_await window->maximize();
    } else if (!window->leavePrompterScreen() && frameMode && window->isMaximized()) {
        window->restore();
    }
    if (self)
        _controller.windowResizing = false;
}

void PrompterLifecycle::_syncEditorCursorOffset()
{
    const PrompterController &controller = _controller;
    // An editor offset of -1 turns the sync off.
    if (controller.editorCursorOffset() == -1 || !controller.isScriptStateReady())
        return;
    const PrompterContext &context = PrompterController::context();
    if (controller.prompterMode() == PrompterModes::controller
        && context.profileMode && context.profileMode() == ProfileModes::remote)
        return;
    // A main edition controlling this host keeps its own editor in step instead.
    const RemoteManagerService *remoteManager = controller.remoteManager();
    if (controller.prompterMode() == PrompterModes::host && remoteManager
        && !remoteManager->serverConnections().isEmpty()
        && remoteManager->serverConnections().first()->profileMode == profileModeName(ProfileModes::main))
        return;
    const double pos = controller.scriptState().pos;
    const QList<PrompterLine> &lines = controller.lines;
    std::optional<int> offset;
    // Finds the sub-line at the top of the visible area; the first match ends both loops.
    for (qsizetype i = 0; i < lines.size() && !offset; ++i) {
        const PrompterLine &line = lines[i];
        const bool lastLine = i + 1 == lines.size();
        for (qsizetype k = 0; k < line.subLinePositions.size(); ++k) {
            const auto [top, height] = line.subLinePositions[k];
            // The earlier sub-line of one line takes a shared edge; the next line takes a line's last edge.
            const bool lastSubLine = k + 1 == line.subLinePositions.size();
            // With sub-lines (0, 50) and (50, 50) in one line, position 50 belongs to the first.
            // Position 100 is left to the next line, which starts there, unless this line is the
            // last.
            const bool holds =
                pos >= top && (pos < top + height || (pos == top + height && (!lastSubLine || lastLine)));
            if (holds) {
                // Ranges and positions share the index k. The offset counts in the prompter's
                // copy, so the layout translates it for the editor.
                offset = _layout.editorOffsetOf(line.offsetRanges[k].first);
                break;
            }
        }
    }
    logPrompterDebug(QStringLiteral("PrompterController._syncEditorCursorOffset(): prompterOffsetFound: ")
                     + boolText(offset.has_value()) + QStringLiteral(", detectPos: ") + logNumber(pos)
                     + QStringLiteral(", offset: ") + QString::number(offset.value_or(0)) + QStringLiteral(", "));
    // If no sub-line holds the position, the cursor goes to offset 0.
    if (editorCursorSync)
        editorCursorSync(controller.activeScriptIndex(), offset.value_or(0));
}

} // namespace kestrova
