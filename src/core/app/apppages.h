#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace kestrova {

enum class RouteTransition { none, zoom, adaptive };

// One entry of the route table: its name, how it comes in, and its binding, which registers
// the route's controllers with the controller registry when the route is entered.
struct AppPage
{
    QString name;
    RouteTransition transition = RouteTransition::none;
    std::function<void(const QString &route)> binding;
};

class AppPages
{
public:
    static const QString initial;
    // The route table in order; the first route is the initial one.
    static const QList<AppPage> &pages();
    static const AppPage *find(const QString &name);
    // The composition root hands each feature route its binding; a route without one has no controllers.
    static void bind(const QString &name, std::function<void(const QString &route)> binding);
};

} // namespace kestrova
