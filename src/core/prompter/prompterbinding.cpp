#include "prompter/prompterbinding.h"

#include "app/controllerregistry.h"
#include "app/navigationport.h"
#include "prompter/promptercontroller.h"

namespace kestrova {

void PrompterBinding::dependencies(const QString &route, std::function<const AppSettings &()> settings)
{
    ControllerRegistry::instance().lazyPut<PrompterController>(route, [settings = std::move(settings)] {
        // Created on the screen's first lookup, when the route is on top.
        return PrompterController::fromRouteArguments(NavigationPort::instance().arguments(),
                                                      PrompterController::assignedInputsOf(settings()));
    });
}

} // namespace kestrova
