// The remote screen through its widgets, on loopback only: the screen's service hosts on or
// connects to 127.0.0.1, and a second service in this process plays the other device.
#include "kestrovauitest.h"
#include "kestrovaprogramtest.h"
#include "remote/remotefixture.h"

#include "app/approutes.h"
#include "app/mainwindow.h"
#include "app/navigationport.h"
#include "editor/documenttitle.h"
#include "editor/editorcontroller.h"
#include "editor/editorpage.h"
#include "remote/remoteindicator.h"
#include "remote/remotepage.h"
#include "remote/remotetogglebutton.h"
#include "remotescreen/remotecontroller.h"

#include <QClipboard>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace kestrova;

namespace {

// Upper limit in milliseconds for one wait on a connect, disconnect, activate or deactivate. The
// QTRY macros spin the event loop and go on as soon as their condition holds, so the full 15
// seconds pass only when a test is about to fail.
constexpr int linkTimeout = 15000;

// A loopback port on which nobody listens.
QString closedLoopbackHostId()
{
    // Port 0 asks the system for a free port.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return QString();
    // The number has to be read before close(), because serverPort() gives 0 once the server no
    // longer listens.
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("127.0.0.1:") + QString::number(port);
}

} // namespace

// One service and one fixture serve the whole run, while the peer is built anew for each test.
// State kept in the shared service, in the global settings or in the settings store therefore
// leaks from test to test unless init() resets it.
class TestRemoteScreen : public QObject
{
    Q_OBJECT

    GlobalController &global() const { return ControllerRegistry::instance().find<GlobalController>(); }

    // Navigation goes through the process-wide port, not through the window passed in, so the
    // window must be alive when this is called. The result is null when the page now showing is
    // not a RemotePage.
    RemotePage *openScreen(MainWindow &window)
    {
        window.resize(1000, 700);
        window.show();
        NavigationPort::instance().toNamed(AppRoutes::remote);
        return qobject_cast<RemotePage *>(window.currentPage());
    }

    // Searches everything recorded since init() emptied the dialog port, so the error may have
    // come at any point of the test. Text and type must both match: the same message shown as a
    // success does not count.
    bool errorShown(const QString &message) const
    {
        for (const auto &snackbar : _fixture->dialogs.snackbars) {
            if (snackbar.message == message && snackbar.type == MiscHelperSnackbarTypes::error)
                return true;
        }
        return false;
    }

    // The program's data directory for this run; QTemporaryDir removes it when the test object
    // goes.
    QTemporaryDir _data;
    std::unique_ptr<RemoteFixture> _fixture;
    // Not owned here: the registry holds the service, and this pointer dangles once
    // cleanupTestCase() has cleared the registry.
    RemoteManagerService *_service = nullptr;
    std::unique_ptr<RemoteManagerService> _peer;

private Q_SLOTS:
    // The service goes into the registry before a screen is opened, so the pages and these tests
    // work on the same object. That is why a test can type into a field and read the result from
    // _service.
    void initTestCase()
    {
        startHeadlessProgram(_data.path());
        _fixture = std::make_unique<RemoteFixture>();
        _service = ControllerRegistry::instance().put(_fixture->makeService(ProfileModes::main));
    }

    // Restores the shared state, then builds a fresh peer. The dialog port is assigned in place,
    // so the object inside the fixture stays the same and only its recorded snackbars are dropped.
    void init()
    {
        _fixture->dialogs = ScriptedDialogPort();
        global().appSettings = AppSettings::defaults();
        // The store is reset as well as the memory. Otherwise the host ID saved by a successful
        // connection would remain, and attemptDisablesTheFieldUntilItFails() could not expect an
        // empty stored value.
        global().persistAppSettings();
        // The service outlives the page and remembers the last typed ID, which would fill the
        // field of the next screen opened.
        _service->setClientHostId(QString());
        _peer = _fixture->makeService(ProfileModes::remote);
    }

    // Runs after a failed test too, so it can't assume how far the test came: each link is taken
    // down only if it is still up. The screen is left first, then both services close their links,
    // and only then is the peer destroyed.
    void cleanup()
    {
        NavigationPort::instance().reset();
        if (_service->clientConnected())
            _service->disconnectClient();
        if (_service->serverActivated())
            _service->deactivateServer();
        if (_peer->clientConnected())
            _peer->disconnectClient();
        if (_peer->serverActivated())
            _peer->deactivateServer();
        _peer.reset();
        // Let the sockets' and the screen's deferred deletions run before the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Clearing the registry lets go of the service before the fixture that made it and that
    // records its dialogs. The deferred deletions run in between, while the fixture still exists.
    void cleanupTestCase()
    {
        ControllerRegistry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        _fixture.reset();
    }

    void editionDecidesTheCards_data()
    {
        QTest::addColumn<ProfileModes>("edition");
        QTest::addColumn<QString>("controllerHint");
        QTest::newRow("main") << ProfileModes::main
                              << QStringLiteral("(Once connected, go to Editor and Start Prompter, and then the Host "
                                                "Device will display the same Prompter as the Controller)");
        QTest::newRow("remote") << ProfileModes::remote
                                << QStringLiteral("(Once connected, go to Documents and select documents to be "
                                                  "prompted on Host Device, or start the Prompter directly. The Host "
                                                  "Device will display the Prompter with the Host's active document)");
    }
    // Builds the page by hand from a changed profile instead of opening it in a window, so one
    // program can check both editions. The host card and its heading must be present or absent
    // together.
    void editionDecidesTheCards()
    {
        QFETCH(ProfileModes, edition);
        QFETCH(QString, controllerHint);
        // A copy, so that switching the edition does not touch the profile used by the other
        // tests.
        AppProfile profile = GlobalController::appProfile();
        profile.profileMode = edition;
        // Declared before the page that refers to it, and so destroyed after it.
        RemoteController controller;
        controller.onInit();
        RemotePage page(controller, global(), profile);
        QCOMPARE(page.hostCard() != nullptr, edition == ProfileModes::main);
        QVERIFY(page.controllerCard());
        QCOMPARE(page.titleText(), profile.appTitle + QStringLiteral(" - Remote"));
        QStringList texts;
        // The cards sit inside the scroll area's content widget; findChildren() also reaches
        // labels nested deeper in them.
        for (const QLabel *label : page.list()->widget()->findChildren<QLabel *>())
            texts.append(label->text());
        QVERIFY(texts.contains(controllerHint));
        QCOMPARE(texts.contains(QStringLiteral("Host Mode (Control This Device)")), edition == ProfileModes::main);
        QVERIFY(texts.contains(QStringLiteral("Controller Mode (Control Other Devices)")));
        QCOMPARE(page.clientButton()->label(), QStringLiteral("Connect"));
        QCOMPARE(page.clientConnectedValue()->text(), QStringLiteral("No"));
    }

    // An empty field is reported as an error by the attempt itself, not prevented by a disabled
    // button. Afterwards the card must be back in its starting state, ready for another try.
    void connectWithAnEmptyFieldShowsTheError()
    {
        MainWindow window(GlobalController::appProfile());
        RemotePage *page = openScreen(window);
        QVERIFY(page);
        QCOMPARE(page->hostIdField()->text(), QString());
        page->clientButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!_service->clientBusy(), linkTimeout);
        QVERIFY(errorShown(QStringLiteral("Controller Mode could not be switched: Enter Host ID first")));
        QCOMPARE(page->clientButton()->label(), QStringLiteral("Connect"));
        QVERIFY(page->clientButton()->isEnabled());
        QVERIFY(page->hostIdField()->isEnabled());
        QVERIFY(!_service->clientConnected());
    }

    // Follows a refused connection through the card's states: "Connect", then "Please Wait..."
    // with button and field disabled, then "Connect" again with both enabled.
    void attemptDisablesTheFieldUntilItFails()
    {
        const QString hostId = closedLoopbackHostId();
        QVERIFY(!hostId.isEmpty());
        MainWindow window(GlobalController::appProfile());
        RemotePage *page = openScreen(window);
        QTest::keyClicks(page->hostIdField(), hostId);
        // The field passes its text on while it is typed, so the service holds the ID before the
        // button is clicked.
        QCOMPARE(_service->clientHostId(), hostId);
        page->clientButton()->click();
        // The connection settles on the event loop; until then the screen waits.
        QVERIFY(_service->clientBusy());
        QCOMPARE(page->clientButton()->label(), QStringLiteral("Please Wait..."));
        QVERIFY(!page->clientButton()->isEnabled());
        QVERIFY(!page->hostIdField()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(page->clientButton()->isEnabled(), linkTimeout);
        QVERIFY(page->hostIdField()->isEnabled());
        QCOMPARE(page->clientButton()->label(), QStringLiteral("Connect"));
        // Exactly one snackbar: a failure must not be reported by two layers at once.
        QCOMPARE(_fixture->dialogs.snackbars.size(), 1);
        QCOMPARE(_fixture->dialogs.snackbars.first().type, MiscHelperSnackbarTypes::error);
        // Only the fixed start is compared, since the rest gives the reason of the failed
        // connection.
        QVERIFY(_fixture->dialogs.snackbars.first().message.startsWith(
            QStringLiteral("Controller Mode could not be switched: ")));
        QVERIFY(!_service->clientConnected());
        // Only a successful connection saves the ID. The failed one stays in the service's memory
        // and never reaches the store.
        QCOMPARE(storedAppSettings().lastEnteredHostId, std::nullopt);
    }

    // Covers both places an ID is remembered: the settings store, written on connection and read
    // by the next start, and the service, which keeps unsaved typing while the program runs.
    void connectionStoresTheHostIdForTheNextStart()
    {
        const QString hostId = RemoteFixture::activate(*_peer);
        QVERIFY(!hostId.isEmpty());
        {
            MainWindow window(GlobalController::appProfile());
            RemotePage *page = openScreen(window);
            QTest::keyClicks(page->hostIdField(), hostId);
            page->clientButton()->click();
            QTRY_VERIFY_WITH_TIMEOUT(!_service->clientBusy(), linkTimeout);
            // value(0) gives an empty entry when no snackbar was recorded, where first() would
            // need one to exist.
            QVERIFY2(_service->clientConnected(), qPrintable(_fixture->dialogs.snackbars.value(0).message));
            QVERIFY(_fixture->snackbarShown(QStringLiteral("Controller Mode is successfully connected")));
            QCOMPARE(page->clientConnectedValue()->text(), QStringLiteral("Yes"));
            QCOMPARE(page->clientButton()->label(), QStringLiteral("Disconnect"));
            QVERIFY(!page->hostIdField()->isEnabled());
            QCOMPARE(storedAppSettings().lastEnteredHostId, hostId);

            RemoteIndicator *badge = page->remoteIndicator();
            QVERIFY(badge && badge->isVisible());
            QCOMPARE(badge->state(), RemoteIndicator::State::controlling);
            QCOMPARE(badge->badgeColor(), QColor(0xFF4CAF50));
            QCOMPARE(badge->toolTip(), QStringLiteral("Remote controlling: ") + hostId);

            page->clientButton()->click();
            QTRY_VERIFY_WITH_TIMEOUT(!_service->clientBusy(), linkTimeout);
            QVERIFY(!_service->clientConnected());
            QVERIFY(_fixture->snackbarShown(QStringLiteral("Controller Mode is successfully disconnected")));
            QVERIFY(page->hostIdField()->isEnabled());
            QVERIFY(!badge->isVisible());
            // The page is left while its window still lives; the braces then destroy the window,
            // so the second part begins with a new one.
            NavigationPort::instance().reset();
        }
        // Spinning the event loop from inside a test function does not reliably run deleteLater()
        // requests made there, so they are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The next start: nothing typed yet in this run, the settings read back from the store.
        _service->setClientHostId(QString());
        // Read from the store and not from memory, which proves that the ID was really written.
        global().appSettings = storedAppSettings();
        MainWindow window(GlobalController::appProfile());
        RemotePage *page = openScreen(window);
        // Opening the page fills the field from the settings and also hands that ID to the
        // service, so a click on the button would connect without any typing.
        QCOMPARE(page->hostIdField()->text(), hostId);
        QCOMPARE(_service->clientHostId(), hostId);

        // An ID typed since, never connected, is still there when the screen is opened again.
        const QString typed = QStringLiteral("127.0.0.1:9070");
        // Without the selection the new keys would be added to the ID already in the field.
        page->hostIdField()->selectAll();
        QTest::keyClicks(page->hostIdField(), typed);
        QCOMPARE(_service->clientHostId(), typed);
        NavigationPort::instance().reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The store still holds the connected ID, so this shows that the service's ID takes
        // precedence over the saved one.
        QCOMPARE(openScreen(window)->hostIdField()->text(), typed);
    }

    // Takes the host card through a whole session: off, active without a controller, controlled by
    // the peer, off again. The badge is checked at each stage because it must change along with
    // the card.
    void hostingShowsItsIdAndItsController()
    {
        MainWindow window(GlobalController::appProfile());
        RemotePage *page = openScreen(window);
        QCOMPARE(page->serverActiveValue()->text(), QStringLiteral("No"));
        QCOMPARE(page->serverHostIdValue()->text(), QStringLiteral("(Not Available)"));
        QVERIFY(!page->copyHostIdButton()->isEnabled());
        QVERIFY(!page->remoteIndicator()->isVisible());

        page->serverButton()->click();
        QVERIFY(_service->serverBusy());
        QCOMPARE(page->serverButton()->label(), QStringLiteral("Please Wait..."));
        QTRY_VERIFY_WITH_TIMEOUT(!_service->serverBusy(), linkTimeout);
        QVERIFY2(_service->serverActivated(), qPrintable(_fixture->dialogs.snackbars.value(0).message));
        QVERIFY(_fixture->snackbarShown(QStringLiteral("Host Mode is successfully activated")));
        const QString hostId = page->serverHostIdValue()->text();
        // The first configured port is expected, so it has to be free: an earlier test that left
        // its host running would break this.
        QCOMPARE(hostId, QStringLiteral("127.0.0.1:") + QString::number(_service->config().firstPort));
        QCOMPARE(page->serverActiveValue()->text(), QStringLiteral("Yes"));
        QCOMPARE(page->serverButton()->label(), QStringLiteral("Deactivate"));
        QCOMPARE(page->controlledByValue()->text(), QStringLiteral("(None)"));

        RemoteIndicator *badge = page->remoteIndicator();
        QVERIFY(badge->isVisible());
        QCOMPARE(badge->state(), RemoteIndicator::State::hosting);
        // Orange while nobody is connected; the same badge turns green once a controller is there.
        QCOMPARE(badge->badgeColor(), QColor(0xFFFF9800));
        QVERIFY(badge->toolTip().endsWith(QStringLiteral("(None)")));
        QCOMPARE(badge->toolTip(), QStringLiteral("Remote controlled by: (None)"));

        page->copyHostIdButton()->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), hostId);
        QVERIFY(_fixture->snackbarShown(QStringLiteral("Host ID is copied to clipboard")));

        // An empty optional means that the peer connected without an error.
        QCOMPARE(RemoteFixture::connect(*_peer, hostId), std::nullopt);
        // The peer can finish connecting before this side has handled the new controller, hence
        // the wait on the tooltip before colour and card are read.
        QTRY_COMPARE_WITH_TIMEOUT(badge->toolTip(), QStringLiteral("Remote controlled by: 127.0.0.1"), linkTimeout);
        QCOMPARE(badge->badgeColor(), QColor(0xFF4CAF50));
        QCOMPARE(page->controlledByValue()->text(), QStringLiteral("127.0.0.1"));
        // The badge can be narrower than its widget, which may include a gap after it, so the
        // click aims at half the badge size and not at the widget's centre.
        QTest::mouseClick(badge, Qt::LeftButton, {}, QPoint(RemoteIndicator::badgeSize / 2, badge->height() / 2));
        QVERIFY(_fixture->snackbarShown(QStringLiteral("Remote controlled by: 127.0.0.1")));

        // Deactivates while the peer is still connected, so hosting must end cleanly with a
        // controller present.
        page->serverButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!_service->serverBusy(), linkTimeout);
        QVERIFY(_fixture->snackbarShown(QStringLiteral("Host Mode is successfully deactivated")));
        QCOMPARE(page->serverActiveValue()->text(), QStringLiteral("No"));
        QCOMPARE(page->serverHostIdValue()->text(), QStringLiteral("(Not Available)"));
        QCOMPARE(page->serverButton()->label(), QStringLiteral("Activate"));
        QVERIFY(!badge->isVisible());
    }

    // Hosting needs an address before it can start. The lookup is replaced by one that returns an
    // error and no identity, and its text must reach the user behind the fixed prefix.
    void activationFailureIsShownAndTheButtonReturns()
    {
        _service->setIdLookup([]() -> QCoro::Task<RemoteServer::IdResult> {
            co_return RemoteServer::IdResult{std::nullopt, QStringLiteral("WiFi IP Address is not available")};
        });
        MainWindow window(GlobalController::appProfile());
        RemotePage *page = openScreen(window);
        page->serverButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!_service->serverBusy(), linkTimeout);
        QVERIFY(errorShown(QStringLiteral("Host Mode could not be switched: WiFi IP Address is not available")));
        QVERIFY(!_service->serverActivated());
        QCOMPARE(page->serverButton()->label(), QStringLiteral("Activate"));
        QVERIFY(page->serverButton()->isEnabled());
        // The service is shared, so the loopback identity is put back for later tests that host,
        // such as narrowEditorTitleCarriesTheBadge().
        _service->setIdLookup([]() -> QCoro::Task<RemoteServer::IdResult> {
            co_return RemoteServer::IdResult{HostIdentity{QStringLiteral("127.0.0.1"), QStringLiteral("(Unknown)")},
                                             std::nullopt};
        });
    }

    // One width on each side of the point where the editor changes its layout.
    void narrowEditorTitleCarriesTheBadge_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("badge");
        QTest::newRow("narrow: in the app bar") << 700 << true;
        QTest::newRow("wide: on the document bar") << 1000 << false;
    }
    void narrowEditorTitleCarriesTheBadge()
    {
        QFETCH(int, width);
        QFETCH(bool, badge);
        // Hosting must be active first, because the badge is hidden while there is no remote link.
        QVERIFY(!RemoteFixture::activate(*_service).isEmpty());
        EditorController editor;
        run(editor.newDocument());
        EditorPage page(editor, global(), GlobalController::appProfile());
        page.resize(width, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(page.documentTitle());
        // In the wide layout the title must hold no badge at all, not merely a hidden one, so the
        // search has to return null.
        auto *indicator = page.documentTitle()->findChild<RemoteIndicator *>();
        QCOMPARE(indicator != nullptr, badge);
        if (badge) {
            QVERIFY(indicator->isVisible());
            QCOMPARE(indicator->toolTip(), QStringLiteral("Remote controlled by: (None)"));
            // Ahead of the name, with its gap.
            QVERIFY(indicator->geometry().right() < page.documentTitle()->nameLabel()->geometry().left());
            // The gap belongs to the badge widget itself, so hiding the badge also removes the
            // space before the name.
            QCOMPARE(indicator->width(), RemoteIndicator::badgeSize + RemoteIndicator::gapAfter);
        }
        run(editor.closeDocument());
    }

    // A second onInit() on the same controller must throw rather than silently replace what the
    // first one set.
    void controllerFieldsAreSetOnce()
    {
        RemoteController controller;
        controller.onInit();
        QVERIFY_THROWS_EXCEPTION(std::logic_error, controller.onInit());
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
KESTROVA_UI_TEST_MAIN(TestRemoteScreen)
#include "tst_remotescreen.moc"
