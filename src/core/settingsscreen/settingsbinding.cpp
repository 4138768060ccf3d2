/*
 * Registers a factory for the route's controller; GlobalController must be in the registry by the
 * time the factory runs.
 */
#include "settingsscreen/settingsbinding.h"

#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "settingsscreen/settingscontroller.h"

namespace kestrova {

void SettingsBinding::dependencies(const QString &route)
{
    ControllerRegistry::instance().lazyPut<SettingsController>(route, [] {
        return std::make_unique<SettingsController>(ControllerRegistry::instance().find<GlobalController>());
    });
}

} // namespace kestrova
