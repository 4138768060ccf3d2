#include "app/apppages.h"

#include "app/approutes.h"
#include "app/controllerregistry.h"
#include "app/splashcontroller.h"
#include "editor/editorbinding.h"
#include "prompter/prompterbinding.h"
#include "remotescreen/remotebinding.h"
#include "settingsscreen/settingsbinding.h"

namespace kestrova {

const QString AppPages::initial = AppRoutes::splash;

const QList<AppPage> &AppPages::pages()
{
    static const QList<AppPage> table{
        {AppRoutes::splash, RouteTransition::zoom,
         [](const QString &route) {
             ControllerRegistry::instance().lazyPut<SplashController>(
                 route, [] { return std::make_unique<SplashController>(); });
         }},
        {AppRoutes::account, RouteTransition::adaptive, {}},
        {AppRoutes::editor, RouteTransition::adaptive, &EditorBinding::dependencies},
        {AppRoutes::remote, RouteTransition::adaptive, &RemoteBinding::dependencies},
        {AppRoutes::settings, RouteTransition::adaptive, &SettingsBinding::dependencies},
        {AppRoutes::prompter, RouteTransition::none, &PrompterBinding::dependencies},
    };
    return table;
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
