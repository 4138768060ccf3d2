#include "app/controllerregistry.h"

#include "app/basecontroller.h"

namespace kestrova {

namespace {

// Runs the closing step and frees the controller once control is back in the event loop:
// navigation often starts inside one of the controller's own signals or slots.
void dispose(std::unique_ptr<QObject> instance, bool closing)
{
    if (!instance)
        return;
    if (auto *controller = qobject_cast<BaseController *>(instance.get()); controller && closing)
        controller->onClose();
    instance.release()->deleteLater();
}

} // namespace

ControllerRegistry &ControllerRegistry::instance()
{
    static ControllerRegistry registry;
    return registry;
}

void ControllerRegistry::removeRoute(const QString &route)
{
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (!it->second.route.isEmpty() && it->second.route == route) {
            // Detach first: a closing step may look controllers up.
            std::unique_ptr<QObject> instance = std::move(it->second.instance);
            it = _entries.erase(it);
            dispose(std::move(instance), true);
        } else {
            ++it;
        }
    }
}

void ControllerRegistry::clear()
{
    auto entries = std::move(_entries);
    _entries.clear();
    for (auto &[type, entry] : entries)
        dispose(std::move(entry.instance), !entry.route.isEmpty());
}

} // namespace kestrova
