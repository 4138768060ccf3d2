/*
 * Gives the registry a factory that runs onInit before handing the controller over, so its
 * set-once fields are filled by then.
 */
#include "remotescreen/remotebinding.h"

#include "app/controllerregistry.h"
#include "remotescreen/remotecontroller.h"

namespace kestrova {

void RemoteBinding::dependencies(const QString &route)
{
    ControllerRegistry::instance().lazyPut<RemoteController>(route, [] {
        auto controller = std::make_unique<RemoteController>();
        controller->onInit();
        return controller;
    });
}

} // namespace kestrova
