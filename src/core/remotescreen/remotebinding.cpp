#include "remotescreen/remotebinding.h"

#include "app/controllerregistry.h"
#include "remote/remotemanagerservice.h"
#include "remotescreen/remotecontroller.h"
#include "web/appwebport.h"
#include "web/webremoteservice.h"

namespace kestrova {

void RemoteBinding::dependencies(const QString &route)
{
    ControllerRegistry &registry = ControllerRegistry::instance();
    // Host mode is turned on from this screen: the web pages are served from then on, for the whole run.
    if (registry.isRegistered<RemoteManagerService>()) {
        registry.putIfAbsent<WebRemoteService>([&registry] {
            return std::make_unique<WebRemoteService>(registry.find<RemoteManagerService>(),
                                                      std::make_unique<AppWebPort>());
        });
    }
    ControllerRegistry::instance().lazyPut<RemoteController>(route, [] {
        auto controller = std::make_unique<RemoteController>();
        controller->onInit();
        return controller;
    });
}

} // namespace kestrova
