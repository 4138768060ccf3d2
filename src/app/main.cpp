#include "app/approutes.h"
#include "app/asynchelper.h"
#include "app/apppages.h"
#include "app/appstyle.h"
#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "app/kestrovaapplication.h"
#include "app/mainwindow.h"
#include "app/navigationport.h"
#include "dialogs/widgetdialogport.h"
#include "files/filehelper.h"
#include "files/logexporter.h"
#include "files/nativefilepicker.h"
#include "i18n/languagewatcher.h"
#include "misc/mischelper.h"
#include "shell/appwindowborder.h"
#include "shell/shellhooks.h"
#include "theme/appthemedata.h"
#include "theme/appthemes.h"

#include <QTimer>

#include <cstdio>

using namespace kestrova;

namespace {

// The desktop entry id lets Wayland compositors and task bars find the edition's name and icon.
#if KESTROVA_EDITION_REMOTE
const QString edition = QStringLiteral("remote");
const QString desktopFileName = QStringLiteral("io.kestrova.KestrovaRemote");
#else
const QString edition = QStringLiteral("main");
const QString desktopFileName = QStringLiteral("io.kestrova.Kestrova");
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
    QGuiApplication::setDesktopFileName(desktopFileName);
    auto *style = new AppStyle;
    QApplication::setStyle(style);
    try {
        GlobalController::staticInitialize(app.arguments(), edition);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s: cannot start: %s\n", qPrintable(QCoreApplication::applicationName()), error.what());
        return 1;
    }
    const AppProfile &profile = GlobalController::appProfile();
    GlobalController &global = *ControllerRegistry::instance().put(std::make_unique<GlobalController>());
    QApplication::setPalette(global.themeData().palette);
    style->setTheme(global.themeData());
    QObject::connect(&global, &GlobalController::themeChanged, style, &AppStyle::setTheme);

    MainWindow window(profile);
    AppWindowBorder *border =
        AppWindowBorder::install(&window, AppThemes::getBaseColor(global.appSettings.themeName, AppThemeColorType::dark));
    QObject::connect(&global, &GlobalController::themeChanged, &window, [border](const AppThemeData &theme) {
        border->setColor(AppThemes::getBaseColor(theme.themeName, AppThemeColorType::dark));
    });
    WidgetDialogPort dialogs(profile.appTitle, &window);
    MiscHelper::setDialogPort(&dialogs);
    NativeFilePicker filePicker(&window);
    FileHelper::setPickerPort(&filePicker);
    FileHelper::setCacheLocation(GlobalController::documentsDirectory(), profile.appTitle);
    QObject::connect(&ShellHooks::instance(), &ShellHooks::exportLogRequested, &window, [&profile] {
        AsyncHelper::detach(LogExporter::exportLog(GlobalController::appLogger().logFilePath(), profile.appTitle));
    });
    // A change of the system language redraws every screen.
    QObject::connect(LanguageWatcher::instance(), &LanguageWatcher::languageChanged, &global,
                     [&global] { global.update(); });
    installStartupProbe(app, profile.routeAfterSplash);

    NavigationPort::instance().toNamed(AppPages::initial);
    window.placeOnScreen();
    window.show();
    const int code = app.exec();
    FileHelper::setPickerPort(nullptr);
    MiscHelper::setDialogPort(nullptr);
    return code;
}
