/*
 * Keeps the one route table that navigation reads. pages() and find() look entries up, while
 * bind() attaches a binding to an entry that already exists; the splash route alone starts out
 * with one.
 */
#include "app/apppages.h"

#include "app/approutes.h"
#include "app/controllerregistry.h"
#include "app/splashcontroller.h"

#include <stdexcept>

namespace kestrova {

const QString AppPages::initial = AppRoutes::splash;

namespace {

QList<AppPage> &pageTable()
{
    // Built on first use and shared by reference, so a binding set through bind() shows up in
    // later lookups.
    static QList<AppPage> table{
        {AppRoutes::splash, RouteTransition::zoom,
         [](const QString &route) {
             ControllerRegistry::instance().lazyPut<SplashController>(
                 route, [] { return std::make_unique<SplashController>(); });
         }},
        {AppRoutes::account, RouteTransition::adaptive, {}},
        {AppRoutes::editor, RouteTransition::adaptive, {}},
        {AppRoutes::remote, RouteTransition::adaptive, {}},
        {AppRoutes::settings, RouteTransition::adaptive, {}},
        {AppRoutes::prompter, RouteTransition::none, {}},
    };
    return table;
}

} // namespace

const QList<AppPage> &AppPages::pages()
{
    return pageTable();
}

// Binding a name twice replaces the earlier binding. A name that is not in the table throws
// instead of adding a route.
void AppPages::bind(const QString &name, std::function<void(const QString &route)> binding)
{
    for (AppPage &page : pageTable()) {
        if (page.name == name) {
            page.binding = std::move(binding);
            return;
        }
    }
    throw std::runtime_error("Unexpected: unknown route: " + name.toStdString());
}

const AppPage *AppPages::find(const QString &name)
{
    for (const AppPage &page : pages()) {
        if (page.name == name)
            return &page;
    }
    return nullptr;
}

} // namespace kestrova
