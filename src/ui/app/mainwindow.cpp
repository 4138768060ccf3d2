#include "app/mainwindow.h"

#include "app/approutes.h"
#include "app/controllerregistry.h"
#include "app/navigationport.h"
#include "app/splashcontroller.h"
#include "app/splashpage.h"
#include "misc/mischelper.h"
#include "profile/appprofile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStackedWidget>

namespace kestrova {

MainWindow::MainWindow(const AppProfile &profile, QWidget *parent)
    : QMainWindow(parent),
      _pages(new QStackedWidget(this)),
      _splashLogoPath(MiscHelper::assetImagePath(profile.logoSplashName))
{
    setWindowTitle(profile.appTitle);
    setCentralWidget(_pages);

    NavigationPort &navigation = NavigationPort::instance();
    connect(&navigation, &NavigationPort::pushed, this, [this](const QString &route) {
        QWidget *page = createPage(route);
        page->setObjectName(route);
        _pages->addWidget(page);
        _pages->setCurrentWidget(page);
    });
    connect(&navigation, &NavigationPort::removed, this, [this](int index) {
        QWidget *page = _pages->widget(index);
        _pages->removeWidget(page);
        page->deleteLater();
        _pages->setCurrentIndex(_pages->count() - 1);
    });
}

void MainWindow::placeOnScreen()
{
    setMinimumSize(minimumWindowSize);
    resize(initialSize);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

QWidget *MainWindow::currentPage() const
{
    return _pages->currentWidget();
}

QWidget *MainWindow::createPage(const QString &route)
{
    if (route == AppRoutes::splash)
        return new SplashPage(ControllerRegistry::instance().find<SplashController>(), _splashLogoPath);
    // Screens still to come are empty pages.
    return new QWidget;
}

} // namespace kestrova
