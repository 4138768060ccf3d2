#pragma once

#include "app/basecontroller.h"
#include "app/setonce.h"
#include "remotescreen/textfieldcontroller.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace kestrova {

class GlobalController;
class RemoteManagerService;

// The remote screen's two switches: hosting on this device, and controlling another one.
// The link state lives in the RemoteManagerService, which outlives this controller, so
// leaving the screen changes nothing in the link.
class RemoteController : public BaseController
{
    Q_OBJECT

public:
    using BaseController::BaseController;

    // Looks up the global controller and the service, restores the last entered host ID, and
    // makes the host-ID field's text. A second call throws: its fields are set once.
    void onInit();

    GlobalController &globalController() { return *_globalController.get(); }
    RemoteManagerService &remoteManagerService() { return *_remoteManagerService.get(); }
    TextFieldController &clientHostIdController() { return *_clientHostIdController.get(); }

    // The host-ID field was edited.
    void setClientHostIdText(const QString &text);

    // Activates or deactivates hosting; the outcome is a notice. Busy while it runs.
    QCoro::Task<> toggleServerActivation();
    // Connects to the host ID of the field, or disconnects; a successful connect stores that
    // host ID in the settings. Busy while it runs.
    QCoro::Task<> toggleClientConnection();

private:
    SetOnce<GlobalController *> _globalController{"globalController"};
    SetOnce<RemoteManagerService *> _remoteManagerService{"remoteManagerService"};
    SetOnce<std::unique_ptr<TextFieldController>> _clientHostIdController{"clientHostIdController"};
};

} // namespace kestrova
