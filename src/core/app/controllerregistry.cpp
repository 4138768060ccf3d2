#include "app/controllerregistry.h"

#include "app/basecontroller.h"

namespace kestrova {

namespace {

void close(QObject *instance)
{
    if (auto *controller = qobject_cast<BaseController *>(instance))
        controller->onClose();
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
            if (instance)
                close(instance.get());
        } else {
            ++it;
        }
    }
}

void ControllerRegistry::clear()
{
    auto entries = std::move(_entries);
    _entries.clear();
    for (auto &[type, entry] : entries) {
        if (!entry.route.isEmpty() && entry.instance)
            close(entry.instance.get());
    }
}

} // namespace kestrova
