#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace kestrova {

// The navigation stack of the application shell. Controllers navigate through it; the main
// window shows its top route (headless tests use it without a window). Entering a route runs
// its binding; a route leaving the stack has its route-scoped controllers closed and removed.
class NavigationPort : public QObject
{
    Q_OBJECT

public:
    struct Route
    {
        QString name;
        QVariantMap arguments;
    };

    static NavigationPort &instance();

    // Each throws std::runtime_error for a name missing from the route table.
    void toNamed(const QString &name, const QVariantMap &arguments = {});
    // Replaces the route on top.
    void offNamed(const QString &name, const QVariantMap &arguments = {});
    // Leaves the route on top; the last route stays.
    void back();

    // The name of the route on top, empty with an empty stack.
    QString currentRoute() const;
    QVariantMap arguments() const;
    const QList<Route> &stack() const { return _stack; }

    // Leaves every route (tests).
    void reset();

Q_SIGNALS:
    // A route was added on top of the stack; the global controller's currentRoute names it already.
    void pushed(const QString &name, const QVariantMap &arguments);
    // The route at `index` left the stack; currentRoute names the new top already.
    void removed(int index);

private:
    void push(const QString &name, const QVariantMap &arguments);
    void removeAt(int index);
    void routeChanged();

    QList<Route> _stack;
};

} // namespace kestrova
