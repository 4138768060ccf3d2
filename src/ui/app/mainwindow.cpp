/*
 * Turns route announcements from NavigationPort into page widgets on a QStackedWidget. A pushed
 * route gets a new page on top, and a removed index takes its page out and shows the last one
 * left. Pages receive their controllers from ControllerRegistry. The window follows only changes
 * announced after its constructor has connected the signals.
 */
#include "app/mainwindow.h"

#include "app/apppages.h"
#include "app/approutes.h"
#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "app/navigationport.h"
#include "app/splashcontroller.h"
#include "app/splashpage.h"
#include "editor/editorcontroller.h"
#include "editor/editorpage.h"
#include "i18n/apptranslations.h"
#include "shell/adaptivetransition.h"
#include "shell/appscaffold.h"
#include "misc/mischelper.h"
#include "profile/appprofile.h"
#include "prompter/promptercontroller.h"
#include "prompter/prompterpage.h"
#include "remote/remotepage.h"
#include "remotescreen/remotecontroller.h"
#include "settings/settingspage.h"
#include "settingsscreen/settingscontroller.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>

namespace kestrova {

MainWindow::MainWindow(const AppProfile &profile, QWidget *parent)
    : QMainWindow(parent),
      _pages(new QStackedWidget(this)),
      _profile(profile)
{
    setWindowTitle(profile.appTitle);
    setCentralWidget(_pages);

    NavigationPort &navigation = NavigationPort::instance();
    connect(&navigation, &NavigationPort::pushed, this, [this](const QString &route) {
        QWidget *page = createPage(route);
        page->setObjectName(route);
        // Pages are appended in the order routes are pushed, which keeps a page's index equal to
        // its route's place in the navigation stack. The removed handler relies on this.
        _pages->addWidget(page);
        _pages->setCurrentWidget(page);
        // NavigationPort only announces routes of the table.
        if (AppPages::find(route)->transition == RouteTransition::adaptive)
            AdaptiveTransition::run(page);
    });
    connect(&navigation, &NavigationPort::removed, this, [this](int index) {
        QWidget *page = _pages->widget(index);
        _pages->removeWidget(page);
        // removeWidget does not delete the page. Deletion waits for the event loop, so a page
        // whose own handler led to the removal is not destroyed while that handler runs.
        page->deleteLater();
        _pages->setCurrentIndex(_pages->count() - 1);
    });
}

void MainWindow::placeOnScreen()
{
    setMinimumSize(minimumWindowSize);
    resize(initialSize);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // Centring uses the size just set, so the resize has to come first. On a 1920 by 1080 work
        // area at the origin, a 960 by 720 frame lands at (480, 180).
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

QWidget *MainWindow::currentPage() const
{
    // Null while no route has been pushed.
    return _pages->currentWidget();
}

// Builds a new page at each call, without a parent; the pushed handler hands it to the stack,
// which then owns it.
QWidget *MainWindow::createPage(const QString &route)
{
    if (route == AppRoutes::splash)
        return new SplashPage(ControllerRegistry::instance().find<SplashController>(),
                              MiscHelper::assetImagePath(_profile.logoSplashName));
    if (route == AppRoutes::prompter)
        return createPrompterPage();
    if (route == AppRoutes::settings) {
        ControllerRegistry &registry = ControllerRegistry::instance();
        return new SettingsPage(registry.find<SettingsController>(), registry.find<GlobalController>(), _profile);
    }
    if (route == AppRoutes::remote) {
        ControllerRegistry &registry = ControllerRegistry::instance();
        return new RemotePage(registry.find<RemoteController>(), registry.find<GlobalController>(), _profile);
    }
    if (route == AppRoutes::editor)
        return new EditorPage(ControllerRegistry::instance().find<EditorController>(),
                              ControllerRegistry::instance().find<GlobalController>(), _profile);
    // Screens still to come are empty scaffolds titled after their route.
    static const QHash<QString, QString> titleKeys{{AppRoutes::account, QStringLiteral("Account")}};
    auto *scaffold = new AppScaffold(ControllerRegistry::instance().find<GlobalController>(), _profile);
    scaffold->setTitle(AppTranslations::tr(titleKeys.value(route)));
    return scaffold;
}

QWidget *MainWindow::createPrompterPage()
{
    ControllerRegistry &registry = ControllerRegistry::instance();
    try {
        return new PrompterPage(registry.find<PrompterController>(), registry.find<GlobalController>(), _profile);
    } catch (const std::exception &error) {
        // A document that cannot be read: say so and leave the route again.
        GlobalController::appLogger().e(QString::fromUtf8(error.what()));
        MiscHelper::showSnackbar(QString::fromUtf8(error.what()), MiscHelperSnackbarTypes::error);
        // The pushed signal is still being handled and the page is not in the stack yet, so going
        // back now would remove an index that has no page. By the time the timer fires the user
        // may have moved on, hence the check of the current route.
        QTimer::singleShot(0, this, [] {
            if (NavigationPort::instance().currentRoute() == AppRoutes::prompter)
                NavigationPort::instance().back();
        });
        return new QWidget;
    }
}

} // namespace kestrova
