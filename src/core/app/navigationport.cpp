/*
 * Moves the application between named routes by growing and shrinking one stack. Entries go in
 * through push() and out through removeAt(); both refresh the global controller's current route
 * before emitting their signal, so listeners see the new state.
 */
#include "app/navigationport.h"

#include "app/apppages.h"
#include "app/controllerregistry.h"
#include "app/globalcontroller.h"

#include <stdexcept>

namespace kestrova {

NavigationPort &NavigationPort::instance()
{
    static NavigationPort port;
    return port;
}

void NavigationPort::toNamed(const QString &name, const QVariantMap &arguments)
{
    push(name, arguments);
}

void NavigationPort::offNamed(const QString &name, const QVariantMap &arguments)
{
    // The new route goes in before the old one leaves: [A, B] becomes [A, B, C], then removing
    // index 1 gives [A, C]. Replacing a route by one of the same name therefore keeps its
    // controllers.
    const int below = int(_stack.size()) - 1;
    push(name, arguments);
    if (below >= 0)
        removeAt(below);
}

void NavigationPort::back()
{
    if (_stack.size() < 2)
        return;
    removeAt(int(_stack.size()) - 1);
}

QString NavigationPort::currentRoute() const
{
    return _stack.isEmpty() ? QString() : _stack.last().name;
}

QVariantMap NavigationPort::arguments() const
{
    return _stack.isEmpty() ? QVariantMap() : _stack.last().arguments;
}

void NavigationPort::reset()
{
    while (!_stack.isEmpty())
        removeAt(int(_stack.size()) - 1);
    // Clears the current route even when the stack was already empty.
    routeChanged();
}

void NavigationPort::push(const QString &name, const QVariantMap &arguments)
{
    const AppPage *page = AppPages::find(name);
    if (!page)
        throw std::runtime_error("Unexpected: unknown route: " + name.toStdString());
    // Runs before the stack changes, so a binding that throws leaves no entry behind.
    if (page->binding)
        page->binding(name);
    _stack.append({name, arguments});
    // Pages built for the new route read the current route: set it first.
    routeChanged();
    Q_EMIT pushed(name, arguments);
}

void NavigationPort::removeAt(int index)
{
    const QString name = _stack.takeAt(index).name;
    routeChanged();
    Q_EMIT removed(index);
    // Controllers are registered per route name, so they stay while another entry uses that name.
    const bool stillShown = std::any_of(_stack.cbegin(), _stack.cend(),
                                        [&name](const Route &route) { return route.name == name; });
    if (!stillShown)
        ControllerRegistry::instance().removeRoute(name);
}

void NavigationPort::routeChanged()
{
    auto &registry = ControllerRegistry::instance();
    if (!registry.isRegistered<GlobalController>())
        return;
    const QString route = currentRoute();
    registry.find<GlobalController>().currentRoute =
        route.isEmpty() ? std::nullopt : std::optional<QString>(route);
}

} // namespace kestrova
