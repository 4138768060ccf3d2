#include "prompter/prompterbinding.h"

#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "app/navigationport.h"
#include "prompter/promptercontroller.h"

namespace kestrova {

void PrompterBinding::dependencies(const QString &route)
{
    ControllerRegistry::instance().lazyPut<PrompterController>(route, [] {
        // Created on the screen's first lookup, when the route is on top.
        const GlobalController &global = ControllerRegistry::instance().find<GlobalController>();
        return PrompterController::fromRouteArguments(NavigationPort::instance().arguments(),
                                                      PrompterController::assignedInputsOf(global.appSettings));
    });
}

} // namespace kestrova
