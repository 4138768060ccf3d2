/*
 * Exercises the application's shell (scaffold, title bar, drawer, about box and page transition)
 * through emitted signals, clicks and key presses, then checks the state that results. Before each
 * test init() puts a new controller and a new remote service in the registry and empties the
 * scripted dialog port; cleanup() undoes this, so what passes from test to test is the data
 * directory and the profile. Messages meant for the user land in the scripted port, where tests
 * read them, except in the about box test, which needs real dialogs and installs its own port.
 */
#include "kestrovauitest.h"

#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "app/licenseregistry.h"
#include "app/mainwindow.h"
#include "app/navigationport.h"
#include "dialogs/customdialog.h"
#include "dialogs/widgetdialogport.h"
#include "misc/mischelper.h"
#include "misc/scripteddialogport.h"
#include "remote/remotemanagerservice.h"
#include "shell/aboutbox.h"
#include "shell/adaptivetransition.h"
#include "shell/appbartitle.h"
#include "shell/appdrawer.h"
#include "shell/appdrawerheader.h"
#include "shell/appscaffold.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVariantAnimation>

using namespace kestrova;

class TestShell : public QObject
{
    Q_OBJECT

private:
    ScriptedDialogPort port;
    GlobalController *controller = nullptr;
    QTemporaryDir dataDir;
    AppProfile profile;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dataDir.isValid());
        // The variable is set before the static set-up, so whatever reads it from there on gets
        // the temporary directory. The profile is read last, as it comes from that set-up.
        qputenv("KESTROVA_DATA_DIR", dataDir.path().toUtf8());
        GlobalController::staticInitialize({}, QStringLiteral("main"));
        profile = GlobalController::appProfile();
    }

    void init()
    {
        // Assigning a new port empties the snackbars of the test before, while the object keeps
        // the address that is handed to MiscHelper. Tests that compare the number of messages
        // depend on this.
        port = ScriptedDialogPort();
        MiscHelper::setDialogPort(&port);
        // The registry takes ownership; the field is a plain pointer that lasts until the registry
        // is cleared, which is why cleanup() sets it to null.
        controller = ControllerRegistry::instance().put(std::make_unique<GlobalController>());
        // Registered at start-up; the remote screen and the title's link badge use it.
        ControllerRegistry::instance().put(
            std::make_unique<RemoteManagerService>(GlobalController::appLogger(), profile.profileMode));
    }
    void cleanup()
    {
        NavigationPort::instance().reset();
        MiscHelper::setDialogPort(nullptr);
        ControllerRegistry::instance().clear();
        controller = nullptr;
        // Objects given to deleteLater() normally wait for an event loop. Sending their deletion
        // events here, with null standing for every receiver, removes them before the next test
        // begins.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("symbols only") << "#$%& *!?" << "";
        QTest::newRow("accented lower-case words") << QStringLiteral("élodie ñúñez") << QStringLiteral("ÉÑ");
        // Words are split at spaces and not at hyphens: "jean-luc picard" is two words and gives J
        // and P, with nothing for "luc".
        QTest::newRow("hyphen joins") << "jean-luc picard" << "JP";
        QTest::newRow("double space adds nothing") << "ada  lovelace" << "AL";
        // An underscore or a digit counts as an initial, unlike the symbols above: "_x" gives "_"
        // and "7up" gives "7".
        QTest::newRow("digits and underscores stay") << "_x 7up" << "_7";
    }
    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(AppDrawerHeader::_getInitials(name), initials);
    }

    void developerMode_data()
    {
        QTest::addColumn<int>("taps");
        QTest::addColumn<bool>("flipped");
        QTest::newRow("two taps") << 2 << false;
        QTest::newRow("three taps") << 3 << true;
        QTest::newRow("four taps") << 4 << false;
        // The rows fit a count that returns to 0 on the fourth tap: taps 5, 6 and 7 then count 1,
        // 2 and 3, so seven taps switch the mode and four do not.
        QTest::newRow("seven taps wrap to three") << 7 << true;
    }
    void developerMode()
    {
        QFETCH(int, taps);
        QFETCH(bool, flipped);
        AppScaffold scaffold(*controller, profile);
        for (int i = 0; i < taps; ++i)
            Q_EMIT scaffold.titleBar()->tapped();
        // Taps alone only count; the long press is what looks at the count. A successful switch
        // also clears it and reports once, whereas a long press at a wrong count stays silent.
        Q_EMIT scaffold.titleBar()->longPressed();
        QCOMPARE(controller->developerMode, flipped);
        if (flipped) {
            QCOMPARE(controller->developerModeTapCount, 0);
            QCOMPARE(port.snackbars.size(), 1);
            QCOMPARE(port.snackbars.first().message, QStringLiteral("DeveloperMode: true"));
        } else {
            QVERIFY(port.snackbars.isEmpty());
        }
    }

    void rebuildResetsTapCount()
    {
        // Three is the count that would let a long press switch the mode. It is set before the
        // scaffold is built, so the test passes only if building the scaffold discards it.
        controller->developerModeTapCount = 3;
        AppScaffold scaffold(*controller, profile);
        Q_EMIT scaffold.titleBar()->longPressed();
        QVERIFY(!controller->developerMode);
    }

    void titleRebuiltFromItsOwnLongPress()
    {
        AppScaffold scaffold(*controller, profile);
        scaffold.setTitle(QStringLiteral("Editor"));
        // A screen that shows the developer mode in its title redraws it from the switch itself.
        controller->watch(&scaffold, [&] { scaffold.setTitle(QStringLiteral("Editor (developer)")); });
        // Taken after the first setTitle(), because a new title can put another bar in place of
        // the old one, as the check further down shows.
        const QPointer<AppBarTitle> pressed = scaffold.titleBar();
        bool aliveAfterRebuild = false;
        QObject context;
        // Qt calls slots in the order they were connected, so this one runs after those the
        // scaffold made for itself, when the title has already been rebuilt. It shows that the old
        // bar outlives its own signal; deleting it at once would destroy the sender in the middle
        // of the emission.
        connect(pressed, &AppBarTitle::longPressed, &context, [&] { aliveAfterRebuild = !pressed.isNull(); });
        for (int i = 0; i < 3; ++i)
            Q_EMIT pressed->tapped();
        Q_EMIT pressed->longPressed();
        QVERIFY(controller->developerMode);
        QVERIFY(aliveAfterRebuild);
        QVERIFY(scaffold.titleBar() != pressed);
        QCOMPARE(scaffold.titleText(), QStringLiteral("Kestrova - Editor (developer)"));
        // The old bar does have to go in the end. QTRY_VERIFY runs the event loop while it waits,
        // which lets a deferred deletion take place.
        QTRY_VERIFY(pressed.isNull());
    }

    void aboutBoxNamesTheApplicationAndShowsTheLicences()
    {
        QWidget window;
        window.resize(900, 700);
        window.show();
        WidgetDialogPort dialogs(profile.appTitle, &window);
        MiscHelper::setDialogPort(&dialogs);
        // The task is kept and not waited for: the box is already open when show() returns, and
        // the task finishes only when the user is done with it. The test plays that user in
        // between.
        auto task = AboutBox::show(profile, {QStringLiteral("1.2.3"), QStringLiteral("45")});
        const QPointer<CustomDialog> about = qobject_cast<CustomDialog *>(dialogs.topOverlay());
        QVERIFY(about);
        QStringList lines;
        for (const QLabel *label : about->content()->findChildren<QLabel *>())
            lines << label->text();
        QVERIFY2(lines.contains(QStringLiteral("Kestrova")), qPrintable(lines.join(QLatin1Char('|'))));
        QVERIFY(lines.contains(QStringLiteral("Version: 1.2.3")));
        QStringList buttons;
        for (const QPushButton *button : about->buttons())
            buttons << button->text();
        QCOMPARE(buttons, QStringList({"View Change Log", "View Licenses", "Export Log", "Close"}));

        // Index 1 is "View Licenses", by the order just compared. The wait needs both the first
        // box destroyed and another dialog on top, so the old box can't be mistaken for the
        // licences.
        about->buttons().at(1)->click();
        QTRY_VERIFY_WITH_TIMEOUT(about.isNull() && qobject_cast<CustomDialog *>(dialogs.topOverlay()), 5000);
        auto *licences = qobject_cast<CustomDialog *>(dialogs.topOverlay());
        QCOMPARE(licences->titleText(), QStringLiteral("Licenses"));
        QStringList texts;
        for (const QLabel *label : licences->content()->findChildren<QLabel *>())
            texts << label->text();
        QCOMPARE(LicenseRegistry::entries().size(), 12);
        for (const LicenseRegistry::Entry &entry : LicenseRegistry::entries())
            QVERIFY2(texts.contains(entry.label), qPrintable(entry.label));
        // Twelve labels mention this licence, as many as there are entries, so an entry listed
        // without its licence text would lower the count.
        QCOMPARE(texts.filter(QStringLiteral("SIL Open Font License"), Qt::CaseInsensitive).size(), 12);
        const QPointer<CustomDialog> closedLicences(licences);
        QTest::keyClick(licences, Qt::Key_Escape);
        // Closing the licences (the change log alike) comes back to the box; Escape closes only the one on top.
        QTRY_VERIFY_WITH_TIMEOUT(closedLicences.isNull() && dialogs.topOverlay() && !dialogs.topOverlay()->isFinished(),
                                 5000);
        auto *again = qobject_cast<CustomDialog *>(dialogs.topOverlay());
        QVERIFY(again);
        QCOMPARE(again->buttons().first()->text(), QStringLiteral("View Change Log"));
        // The box on top is a new one, the first having been destroyed, yet the same task is still
        // running. Looking at the licences is a detour within it, and closing the box itself is
        // what completes it.
        QVERIFY(!task.isReady());
        QTest::keyClick(again, Qt::Key_Escape);
        QCoro::waitFor(task);
    }

    void titleText()
    {
        AppScaffold scaffold(*controller, profile);
        scaffold.setTitle(QStringLiteral("Editor"));
        QCOMPARE(scaffold.titleText(), QStringLiteral("Kestrova - Editor"));
    }

    void drawerMarksTheRouteOnTop_data()
    {
        QTest::addColumn<QStringList>("routes");
        QTest::newRow("editor") << QStringList{"/editor"};
        QTest::newRow("editor, then settings") << QStringList{"/editor", "/settings"};
        QTest::newRow("settings, then remote") << QStringList{"/settings", "/remote"};
    }
    void drawerMarksTheRouteOnTop()
    {
        QFETCH(QStringList, routes);
        MainWindow window(profile);
        for (const QString &route : routes)
            NavigationPort::instance().offNamed(route);
        // A screen is its scaffold or holds one (the editor).
        auto *scaffold = window.currentPage()->findChild<AppScaffold *>();
        // findChild() searches only below the object it is called on, so a page that is itself a
        // scaffold has to be tried separately.
        if (auto *page = qobject_cast<AppScaffold *>(window.currentPage()))
            scaffold = page;
        QVERIFY(scaffold);
        QCOMPARE(scaffold->drawer()->markedRoute(), routes.last());
    }

    void navigationToTheCurrentRouteDoesNothing()
    {
        MainWindow window(profile);
        NavigationPort::instance().offNamed(QStringLiteral("/editor"));
        AppDrawer *drawer = window.currentPage()->findChild<AppScaffold *>()->drawer();
        QSignalSpy closing(drawer, &AppDrawer::closeRequested);
        // The spy is already listening when the drawer turns narrow, so the single signal counted
        // below covers that change as well as the navigation.
        drawer->setNarrow(true);
        drawer->navigateTo(QStringLiteral("/editor"));
        QCOMPARE(closing.count(), 1); // a narrow drawer only closes
        QCOMPARE(NavigationPort::instance().stack().size(), 1);
        QVERIFY(window.currentPage()->isAncestorOf(drawer)); // still the same screen
        QVERIFY(port.snackbars.isEmpty());
        // A different route shows that the drawer can still navigate and that the earlier call
        // stopped because of the route. The drawer belongs to the page being left, so it is not
        // touched after this.
        drawer->navigateTo(QStringLiteral("/settings"));
        QCOMPARE(NavigationPort::instance().currentRoute(), QStringLiteral("/settings"));
    }

    void unknownRouteIsReported()
    {
        // A drawer works without a main window. The failed navigation comes back as one error
        // message and not as an exception out of navigateTo().
        AppDrawer drawer(*controller, false);
        drawer.navigateTo(QStringLiteral("/nowhere"));
        QCOMPARE(port.snackbars.size(), 1);
        QCOMPARE(port.snackbars.first().message, QStringLiteral("Cannot find route named: /nowhere"));
        QCOMPARE(port.snackbars.first().type, MiscHelperSnackbarTypes::error);
    }

    void drawerEntriesByEdition_data()
    {
        QTest::addColumn<bool>("remoteEdition");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("main") << false << QStringList{"Editor", "Remote", "Settings", "Prompter Screen", "About"};
        // The remote edition names the first entry "Documents" and has no "Prompter Screen". Both
        // editions list the same three routes, so the remaining entries have none.
        QTest::newRow("remote") << true << QStringList{"Documents", "Remote", "Settings", "About"};
    }
    void drawerEntriesByEdition()
    {
        QFETCH(bool, remoteEdition);
        QFETCH(QStringList, texts);
        // The route is set before the drawer is built, so the first marking comes from the build
        // alone.
        NavigationPort::instance().offNamed(QStringLiteral("/remote"));
        AppDrawer drawer(*controller, remoteEdition);
        QCOMPARE(drawer.entryTexts(), texts);
        QCOMPARE(drawer.entryRoutes(), QStringList({"/editor", "/remote", "/settings"}));
        QCOMPARE(drawer.markedRoute(), QStringLiteral("/remote"));
        // The marking follows the controller's redraw, not only the first build.
        NavigationPort::instance().offNamed(QStringLiteral("/settings"));
        controller->update();
        QCOMPARE(drawer.markedRoute(), QStringLiteral("/settings"));
    }

    void layoutAt801And800()
    {
        AppScaffold scaffold(*controller, profile);
        // The wide layout starts above 800 pixels: 801 shows the drawer beside the page without a
        // menu button, while 800 hides it behind the button. Going narrow leaves the drawer closed
        // until the button is clicked.
        scaffold.resize(801, 600);
        scaffold.show();
        QVERIFY(scaffold.isWideLayout());
        QVERIFY(scaffold.drawer()->isVisible());
        QVERIFY(!scaffold.menuButton()->isVisible());
        scaffold.resize(800, 600);
        QVERIFY(!scaffold.isWideLayout());
        QVERIFY(scaffold.menuButton()->isVisible());
        QVERIFY(!scaffold.isDrawerOpen());
        scaffold.menuButton()->click();
        QVERIFY(scaffold.isDrawerOpen());
        QVERIFY(scaffold.drawer()->isVisible());
        scaffold.closeDrawer();
        QVERIFY(!scaffold.isDrawerOpen());
    }

    // A page that unfolds in the narrow layout ends with its app bar on the screen, not with
    // what was behind it while the page was masked.
    void unfoldedPageShowsItsOpaqueBar()
    {
        QWidget window;
        window.setAutoFillBackground(true);
        // White behind and red on the bar make a failure visible: a bar left masked or transparent
        // would give white pixels where red is expected.
        QPalette behind = window.palette();
        behind.setColor(QPalette::Window, Qt::white);
        window.setPalette(behind);
        window.resize(800, 600);
        auto *stack = new QStackedWidget(&window);
        stack->setGeometry(window.rect());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *page = new QWidget;
        auto *bar = new QWidget(page);
        bar->setGeometry(0, 0, 800, 56);
        bar->setAutoFillBackground(true);
        QPalette red = bar->palette();
        red.setColor(QPalette::Window, Qt::red);
        bar->setPalette(red);
        stack->addWidget(page);
        stack->setCurrentWidget(page);
        AdaptiveTransition::run(page);
        // The running animation is a child of the page, so an empty list means it has ended and
        // been removed. The short wait after it gives the last repaint time to reach the screen.
        QTRY_VERIFY(page->findChildren<QVariantAnimation *>().isEmpty());
        QTest::qWait(50);
        // The picture comes from the screen and not from QWidget::grab(), which would paint the
        // page afresh and so hide stale pixels left by the mask.
        const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
        QCOMPARE(shown.pixelColor(400, 10), QColor(Qt::red));
        QCOMPARE(shown.pixelColor(10, 50), QColor(Qt::red));
    }
};

KESTROVA_UI_TEST_MAIN(TestShell)
#include "tst_shell.moc"
