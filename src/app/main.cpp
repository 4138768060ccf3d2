#include "app/approutes.h"
#include "app/apppages.h"
#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "app/kestrovaapplication.h"
#include "app/mainwindow.h"
#include "app/navigationport.h"
#include "dialogs/dialogoverlay.h" // completes the type WidgetDialogPort::topOverlay() returns
#include "dialogs/widgetdialogport.h"
#include "misc/mischelper.h"
#include "theme/appthemedata.h"

#include <QTimer>

#include <cstdio>

using namespace kestrova;

namespace {

#if KESTROVA_EDITION_REMOTE
const QString edition = QStringLiteral("remote");
#else
const QString edition = QStringLiteral("main");
#endif

// KESTROVA_STARTUP_PROBE=1: print one line once the route after the splash is shown, then
// quit (the start-up benchmark times this).
void installStartupProbe(QApplication &app, const QString &routeAfterSplash)
{
    if (qEnvironmentVariable("KESTROVA_STARTUP_PROBE") != QLatin1String("1"))
        return;
    QObject::connect(&NavigationPort::instance(), &NavigationPort::pushed, &app,
                     [&app, routeAfterSplash](const QString &route) {
                         if (route != routeAfterSplash)
                             return;
                         QTimer::singleShot(0, &app, [&app] {
                             std::fputs("kestrova-startup: editor shown\n", stdout);
                             std::fflush(stdout);
                             app.quit();
                         });
                     });
}

} // namespace

int main(int argc, char *argv[])
{
    KestrovaApplication app(argc, argv);
    QApplication::setStyle(AppThemeData::styleName());
    try {
        GlobalController::staticInitialize(app.arguments(), edition);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s: cannot start: %s\n", qPrintable(QCoreApplication::applicationName()), error.what());
        return 1;
    }
    const AppProfile &profile = GlobalController::appProfile();
    GlobalController &global = *ControllerRegistry::instance().put(std::make_unique<GlobalController>());
    QApplication::setPalette(global.themeData().palette);

    MainWindow window(profile);
    WidgetDialogPort dialogs(profile.appTitle, &window);
    MiscHelper::setDialogPort(&dialogs);
    installStartupProbe(app, profile.routeAfterSplash);

    NavigationPort::instance().toNamed(AppPages::initial);
    window.placeOnScreen();
    window.show();
    const int code = app.exec();
    MiscHelper::setDialogPort(nullptr);
    return code;
}
