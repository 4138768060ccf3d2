#pragma once

#include "prompter/headlessscrollview.h"
#include "prompter/promptermodes.h"
#include "remote/remoteprompterport.h"
#include "host/timerframeticker.h"

#include <QCoro/QCoroTask>
#include <QSizeF>

#include <memory>

namespace kestrova {

class ClientRequestSetupCommand;
class PrompterController;
class RemoteManagerService;
class UniversalDocument;

// The host's prompter without a window: each set-up request from the controller closes the
// prompter that is open and opens a new one in the host role on a view of `viewSize`.
class HeadlessHostPort : public RemotePrompterPort
{
public:
    HeadlessHostPort(RemoteManagerService &remoteManager, const QSizeF &viewSize);
    ~HeadlessHostPort() override;

    void setupPrompter(const ClientRequestSetupCommand &command) override;
    // The open prompter, null while none is.
    PrompterController *prompter() const { return _prompter.get(); }
    // Opens `document`'s active script on its own, as F5 does on a host that no controller drives.
    void startPrompter(std::unique_ptr<UniversalDocument> document);

private:
    QCoro::Task<> _reopen(std::unique_ptr<UniversalDocument> document, int editorCursorOffset,
                          QString fullScreenMode, PrompterModes mode);
    void _close();

    RemoteManagerService &_remoteManager;
    const QSizeF _viewSize;
    // Declared before the prompter, which detaches from them when it goes.
    HeadlessScrollView _view;
    TimerFrameTicker _ticker;
    std::unique_ptr<PrompterController> _prompter;
};

} // namespace kestrova
