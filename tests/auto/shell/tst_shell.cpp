#include "kestrovauitest.h"

#include "app/globalcontroller.h"
#include "app/navigationport.h"
#include "misc/mischelper.h"
#include "misc/scripteddialogport.h"
#include "shell/appbartitle.h"
#include "shell/appdrawer.h"
#include "shell/appdrawerheader.h"
#include "shell/appscaffold.h"

#include <QTemporaryDir>
#include <QToolButton>

using namespace kestrova;

class TestShell : public QObject
{
    Q_OBJECT

private:
    ScriptedDialogPort port;
    std::unique_ptr<GlobalController> controller;
    QTemporaryDir dataDir;
    AppProfile profile;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dataDir.isValid());
        qputenv("KESTROVA_DATA_DIR", dataDir.path().toUtf8());
        GlobalController::staticInitialize({}, QStringLiteral("main"));
        profile = GlobalController::appProfile();
    }

    void init()
    {
        port = ScriptedDialogPort();
        MiscHelper::setDialogPort(&port);
        controller = std::make_unique<GlobalController>();
    }
    void cleanup()
    {
        MiscHelper::setDialogPort(nullptr);
        controller.reset();
    }

    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("symbols only") << "#$%& *!?" << "";
        QTest::newRow("accented lower-case words") << QStringLiteral("élodie ñúñez") << QStringLiteral("ÉÑ");
        QTest::newRow("hyphen joins") << "jean-luc picard" << "JP";
        QTest::newRow("double space adds nothing") << "ada  lovelace" << "AL";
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
        QTest::newRow("seven taps wrap to three") << 7 << true;
    }
    void developerMode()
    {
        QFETCH(int, taps);
        QFETCH(bool, flipped);
        AppScaffold scaffold(*controller, profile);
        for (int i = 0; i < taps; ++i)
            Q_EMIT scaffold.titleBar()->tapped();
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
        controller->developerModeTapCount = 3;
        AppScaffold scaffold(*controller, profile);
        Q_EMIT scaffold.titleBar()->longPressed();
        QVERIFY(!controller->developerMode);
    }

    void titleText()
    {
        AppScaffold scaffold(*controller, profile);
        scaffold.setTitle(QStringLiteral("Editor"));
        QCOMPARE(scaffold.titleText(), QStringLiteral("Kestrova - Editor"));
    }

    void navigationToTheCurrentRouteDoesNothing()
    {
        NavigationPort::instance().reset();
        controller->currentRoute = QStringLiteral("/editor");
        AppDrawer drawer(*controller, false);
        QCOMPARE(drawer.markedRoute(), QStringLiteral("/editor"));
        QSignalSpy closing(&drawer, &AppDrawer::closeRequested);
        drawer.setNarrow(true);
        drawer.navigateTo(QStringLiteral("/editor"));
        QCOMPARE(closing.count(), 1); // a narrow drawer only closes
        QVERIFY(NavigationPort::instance().stack().isEmpty());
        QVERIFY(port.snackbars.isEmpty());
    }

    void unknownRouteIsReported()
    {
        AppDrawer drawer(*controller, false);
        drawer.navigateTo(QStringLiteral("/nowhere"));
        QCOMPARE(port.snackbars.size(), 1);
        QCOMPARE(port.snackbars.first().message, QStringLiteral("Cannot find route named: /nowhere"));
        QCOMPARE(port.snackbars.first().type, MiscHelperSnackbarTypes::error);
    }

    void drawerEntriesByEdition()
    {
        AppDrawer main(*controller, false);
        QCOMPARE(main.entryRoutes(), QStringList({"/editor", "/remote", "/settings"}));
    }

    void layoutAt801And800()
    {
        AppScaffold scaffold(*controller, profile);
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
};

KESTROVA_UI_TEST_MAIN(TestShell)
#include "tst_shell.moc"
