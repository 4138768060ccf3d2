/*
 * Keeps at most one windowless prompter open and replaces it on request. Both ways of opening end
 * in the same coroutine, which closes the old prompter, waits, then builds and wires the new one.
 * They start it detached, so they can return before the new prompter is ready.
 */
#include "host/headlesshostport.h"

#include "app/asynchelper.h"
#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "command/clientrequestsetupcommand.h"
#include "command/enumnames.h"
#include "document/universaldocument.h"
#include "prompter/hostprompterinterface.h"
#include "prompter/promptercontroller.h"
#include "remote/remotemanagerservice.h"

#include <QCoro/QCoroTimer>
#include <QPointer>

namespace kestrova {

HeadlessHostPort::HeadlessHostPort(RemoteManagerService &remoteManager, const QSizeF &viewSize)
    : _remoteManager(remoteManager),
      _viewSize(viewSize),
      _view(viewSize.height())
{
}

HeadlessHostPort::~HeadlessHostPort()
{
    _close();
}

void HeadlessHostPort::setupPrompter(const ClientRequestSetupCommand &command)
{
    std::unique_ptr<UniversalDocument> document = HostPrompterInterface::acceptSetupDocument(command, _remoteManager);
    // Refused before anything closes: the running prompter stays.
    if (!document)
        return;
    AsyncHelper::detach(
        _reopen(std::move(document), command.editorCursorOffset(), command.fullScreenMode(), PrompterModes::host));
}

void HeadlessHostPort::startPrompter(std::unique_ptr<UniversalDocument> document)
{
    AsyncHelper::detach(_reopen(std::move(document), -1, QStringLiteral("no"), PrompterModes::standAlone));
}

// The arguments are taken by value because the coroutine outlives its caller's statement: a
// reference could dangle after the wait.
QCoro::Task<> HeadlessHostPort::_reopen(std::unique_ptr<UniversalDocument> document, int editorCursorOffset,
                                        QString fullScreenMode, PrompterModes mode)
{
    if (_prompter) {
        // The pause applies only when a prompter was open; during it prompter() returns null.
        _close();
        co_await QCoro::sleepFor(PrompterController::setupDelay);
    }
    const GlobalController &global = ControllerRegistry::instance().find<GlobalController>();
    _prompter = std::make_unique<PrompterController>(
        std::move(document),
        PrompterController::assignedInputsOf(global.appSettings), mode, editorCursorOffset,
        enumFromName(fullScreenMode, FullScreenMode::no));
    // Only the host role is tied to the remote manager; a standalone prompter runs without it.
    if (mode == PrompterModes::host)
        _prompter->attachRemoteRole(_remoteManager);
    _prompter->setLocalViewSize(_viewSize);
    _prompter->setScrollView(&_view);
    _prompter->setTicker(&_ticker);
    // The close action and a broken link both end here; the controller goes once off the stack.
    QObject::connect(_prompter.get(), &PrompterController::closeRequested, _prompter.get(), [this] { _close(); },
                     Qt::QueuedConnection);
    // Size, view and ticker are all set by now, so the controller has them when it starts.
    QCoro::Task<> ready = _prompter->onReady();
    co_await ready;
}

void HeadlessHostPort::_close()
{
    if (!_prompter)
        return;
    _prompter->onClose();
    // Releasing empties the pointer at once, so a further close finds nothing to do, while the
    // object itself stays alive until the event loop deletes it.
    _prompter.release()->deleteLater();
}

} // namespace kestrova
