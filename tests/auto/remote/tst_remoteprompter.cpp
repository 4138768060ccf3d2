/*
 * Runs a host's and a controller's prompter in one process, joined by two link services, and
 * checks that what happens on one side reaches the other. The controller's Device asks for a
 * set-up over its link, and OpeningPrompterPort on the host's link builds the host's Device from
 * the document in that request. A test then acts on one side and waits, with the event loop
 * running, for the other side to follow. Scrolling needs no clock, because a test advances the
 * ticker by hand. The last test calls the host's set-up function directly and watches the
 * navigation instead.
 */
#include "kestrovatest.h"
#include "remotefixture.h"

#include "app/approutes.h"
#include "app/navigationport.h"
#include "command/clientrequestchangescriptcommand.h"
#include "command/clientrequestsetupcommand.h"
#include "command/panelinputcommand.h"
#include "document/universaldocument.h"
#include "prompter/headlessscrollview.h"
#include "prompter/hostprompterinterface.h"
#include "prompter/manualframeticker.h"
#include "prompter/promptercontroller.h"
#include "properties/properties.h"
#include "remote/remoteconnection.h"
#include "settings/appsettings.h"
#include "voice/audiosource.h"
#include "voice/voicefollowswitch.h"
#include "voice/voicemodel.h"

#include <QSignalSpy>
#include <QWebSocket>

using namespace kestrova;

namespace {

// Milliseconds. The QTRY macros return as soon as their condition holds, so the full time is spent
// only when a test fails.
constexpr int linkTimeout = 15000;

// One device's prompter without a window: a headless view as tall as the window, a manual ticker.
struct Device
{
    Device(std::unique_ptr<UniversalDocument> document, PrompterModes mode, const QSizeF &size,
           RemoteManagerService &link)
        : view(size.height())
    {
        const ActionAssignments assignments = AppSettings::defaultActionAssignments();
        // The assignments are captured by value, so the lookup stays valid for the controller
        // after this constructor's local has gone.
        controller = std::make_unique<PrompterController>(
            std::move(document), [assignments](PrompterActions action) { return assignments.value(action); }, mode,
            -1, FullScreenMode::no);
        controller->attachRemoteRole(link);
        controller->setLocalViewSize(size);
        controller->setScrollView(&view);
        controller->setTicker(&ticker);
        // The spy is connected before onReady(), so a close requested during start-up is counted
        // too.
        closed = std::make_unique<QSignalSpy>(controller.get(), &PrompterController::closeRequested);
        controller->onReady();
    }

    // False again after a resize, which moves the controller to screenResized.
    bool started() const { return controller->configureState == ConfigureStates::start; }
    ScriptState &state() { return controller->scriptState(); }
    // The action takes the handleInput() path in both modes. On the controller, a returned action
    // does not mean that the host has performed it: tests wait for the host separately.
    std::optional<PrompterActions> press(PrompterActions action)
    {
        return controller->handleInput(PanelInputCommand(action));
    }

    // The controller holds the addresses of the view and the ticker. Members are destroyed in
    // reverse order, so the spy goes first, then the controller, and the two objects it points to
    // go last.
    HeadlessScrollView view;
    ManualFrameTicker ticker;
    std::unique_ptr<PrompterController> controller;
    std::unique_ptr<QSignalSpy> closed;
};

// The host's screen opening a prompter for each set-up request, as the window would.
class OpeningPrompterPort : public RemotePrompterPort
{
public:
    explicit OpeningPrompterPort(RemoteManagerService &link)
        : _link(link)
    {
    }

    void setupPrompter(const ClientRequestSetupCommand &command) override
    {
        // Refused as the host's window refuses, before anything closes.
        std::unique_ptr<UniversalDocument> document = HostPrompterInterface::acceptSetupDocument(command, _link);
        // A refusal comes back as null. The device on show and the count then stay as they were,
        // which the refusal tests rely on.
        if (!document)
            return;
        ++setups;
        // The old device is destroyed before the new one is built. With the assignment alone,
        // make_unique would construct the new device while the old one was still attached to the
        // same link.
        device.reset();
        device = std::make_unique<Device>(std::move(document), PrompterModes::host, QSizeF(1920, 1080), _link);
    }

    // Null until the first request is accepted, and replaced by each accepted one after that.
    std::unique_ptr<Device> device;
    int setups = 0;

private:
    RemoteManagerService &_link;
};

// The host's microphone: silent, or not there at all.
class QuietMicrophone : public AudioSource
{
public:
    explicit QuietMicrophone(bool present)
        : _present(present)
    {
    }
    bool start() override { return _present; }
    void stop() override {}

private:
    bool _present;
};

// Two scripts of many lines, some long enough to wrap differently on the two screens.
std::unique_ptr<UniversalDocument> twoScripts()
{
    auto document = std::make_unique<UniversalDocument>(UniversalDocument::empty(Properties::settingsDefaults()));
    for (const QString &name : {QStringLiteral("One"), QStringLiteral("Two")}) {
        QStringList lines;
        for (int i = 0; i < 40; ++i)
            lines << name + QStringLiteral(" line %1 ").arg(i) + QStringLiteral("with words ").repeated(i % 7);
        // The content is a JSON array with a single insert that holds the whole text. The added
        // newline ends the last line as join() ends the others, which makes 40 newlines for 40
        // lines.
        const Json content = Json::array({Json{{"insert", toStd(lines.join(u'\n') + u'\n')}}});
        document->addScript(dumpJsonQ(content), name);
    }
    // Starting at index 0 is what lets the script change test expect index 1 after nextScript.
    document->setActiveScriptIndex(0);
    return document;
}

} // namespace

class TestRemotePrompter : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<RemoteFixture> _fixture;
    std::unique_ptr<RemoteManagerService> _hostLink;
    std::unique_ptr<RemoteManagerService> _controllerLink;
    // Points into the port that _hostLink owns, so it must not be used once that link is reset.
    OpeningPrompterPort *_hostScreen = nullptr;
    std::unique_ptr<Device> _controller;

    // Looks the device up at each call, because an accepted set-up request replaces it. A
    // reference kept across such a request would dangle. There must already be a device.
    Device &host() { return *_hostScreen->device; }

    // Paired links, then the controller's prompter opened and set up together with the host's.
    void startBoth()
    {
        const QString hostId = RemoteFixture::activate(*_hostLink);
        QVERIFY(!hostId.isEmpty());
        QCOMPARE(RemoteFixture::connect(*_controllerLink, hostId), std::nullopt);
        // connect() reports only the controller's end, so the host's own list is awaited before a
        // prompter is opened over the link.
        QTRY_COMPARE_WITH_TIMEOUT(_hostLink->serverConnections().size(), 1, linkTimeout);
        _controller = std::make_unique<Device>(twoScripts(), PrompterModes::controller, QSizeF(800, 600),
                                               *_controllerLink);
        // The null check has to come first: the host's device exists only after the request has
        // crossed the link, and host() dereferences it unchecked.
        QTRY_VERIFY_WITH_TIMEOUT(_hostScreen->device && host().started() && _controller->started(), linkTimeout);
    }

    // As the host application ends: its goodbye, then its sockets are gone before the event loop
    // writes anything more.
    void quitHost()
    {
        _hostLink->leaveControllers();
        // The loop runs over a local copy of the list, so connections that leave the service while
        // their sockets are aborted do not disturb it.
        const QList<RemoteConnection *> connections = _hostLink->serverConnections();
        for (RemoteConnection *connection : connections) {
            // Unlike close(), abort() discards what is still in the write buffer. Only what
            // leaveControllers() has already got out can tell the controller why the host left.
            for (QWebSocket *socket : connection->findChildren<QWebSocket *>())
                socket->abort();
        }
    }

    // Needs both prompters started, as either side may still lack its lines before that.
    void compareLayouts()
    {
        const PrompterController &hostPrompter = *host().controller;
        const PrompterController &controllerPrompter = *_controller->controller;
        QCOMPARE(controllerPrompter.activeScriptIndex(), hostPrompter.activeScriptIndex());
        QCOMPARE(controllerPrompter.lines.size(), hostPrompter.lines.size());
        // Two empty layouts would also compare as equal, and this bound rules them out.
        QVERIFY(hostPrompter.lines.size() > 40);
        // The positions are compared without scaling, although one view is 800x600 and the other
        // 1920x1080: the controller keeps its lines in the host's coordinates and has a separate
        // scale for its own screen.
        for (qsizetype i = 0; i < hostPrompter.lines.size(); ++i)
            QCOMPARE(controllerPrompter.lines[i].yPos, hostPrompter.lines[i].yPos);
        QCOMPARE(controllerPrompter.allLinesHeight(), hostPrompter.allLinesHeight());
    }

private Q_SLOTS:
    void init()
    {
        _fixture = std::make_unique<RemoteFixture>();
        _hostLink = _fixture->makeService(ProfileModes::main);
        _controllerLink = _fixture->makeService(ProfileModes::remote);
        auto port = std::make_unique<OpeningPrompterPort>(*_hostLink);
        // The raw pointer is taken before the move, after which port is empty.
        _hostScreen = port.get();
        _hostLink->setPrompterPort(std::move(port));
    }

    void cleanup()
    {
        // Both devices go before the links they are attached to. The host's device is reset
        // through _hostScreen, so this has to happen while _hostLink, the owner of that port,
        // still exists.
        _controller.reset();
        _hostScreen->device.reset();
        _controllerLink.reset();
        _hostLink.reset();
        _fixture.reset();
        // The source factory and the navigation port are shared by the whole process, so anything
        // left in them would reach the next test.
        VoiceFollowSwitch::setSourceFactory({});
        NavigationPort::instance().reset();
        // Carries out pending deleteLater() calls now, so that they do not run in the middle of
        // the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void bothDevicesShowTheSameLines()
    {
        startBoth();
        compareLayouts();
        const PrompterController &controllerPrompter = *_controller->controller;
        QCOMPARE(controllerPrompter.remoteViewSize, QSizeF(1920, 1080));
        // The smaller ratio wins, so the whole host view fits: 800 / 1920 is about 0.417 and 600 /
        // 1080 about 0.556, which makes the width decide here.
        QCOMPARE(controllerPrompter.localViewScale, std::min(800.0 / 1920, 600.0 / 1080));
        QCOMPARE(_hostScreen->setups, 1);
    }

    void inputsRunOnTheHostAndItsValuesComeBack()
    {
        startBoth();
        // The test compares with the state it finds, so it does not depend on whether a prompter
        // starts paused.
        const bool startedPaused = host().state().isPaused;
        // Not performed by the controller itself: the host's values bring the change back.
        _controller->press(PrompterActions::togglePause);
        QTRY_COMPARE_WITH_TIMEOUT(host().state().isPaused, !startedPaused, linkTimeout);
        const int startSpeed = host().state().speedIndex;
        // Scrolling up speeds the text's way up the screen.
        _controller->press(PrompterActions::scrollUp);
        _controller->press(PrompterActions::scrollUp);
        QTRY_VERIFY_WITH_TIMEOUT(host().state().speedIndex > startSpeed, linkTimeout);
        // The first toggle may have left the host paused or running, depending on how it started.
        // The text has to run before the ticker can move it.
        if (host().state().isPaused)
            _controller->press(PrompterActions::togglePause);
        QTRY_VERIFY_WITH_TIMEOUT(!host().state().isPaused, linkTimeout);
        host().ticker.advance(120);
        QVERIFY(host().state().pos > 0);
        _controller->press(PrompterActions::togglePause);
        QTRY_VERIFY_WITH_TIMEOUT(host().state().isPaused, linkTimeout);
        host().ticker.advance();
        // The pause is awaited before the position. Once the host stands still, its pos is a fixed
        // value that the controller's copy can settle on.
        QTRY_VERIFY_WITH_TIMEOUT(_controller->state().isPaused, linkTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(_controller->state().pos, host().state().pos, linkTimeout);
        QCOMPARE(_controller->state().speedIndex, host().state().speedIndex);
        QCOMPARE(_controller->state().isMoveDownward, host().state().isMoveDownward);
    }

    void scriptChangeTravelsAsARequest()
    {
        startBoth();
        QCOMPARE(_controller->press(PrompterActions::nextScript), PrompterActions::nextScript);
        QTRY_COMPARE_WITH_TIMEOUT(host().controller->activeScriptIndex(), 1, linkTimeout);
        // The host's index can change before both sides have their new layout, so both have to be
        // started again before the lines are compared.
        QTRY_VERIFY_WITH_TIMEOUT(host().started() && _controller->started(), linkTimeout);
        compareLayouts();
        // Still one: a change of script keeps the host's prompter and does not go through
        // setupPrompter().
        QCOMPARE(_hostScreen->setups, 1);
    }

    void closingTheControllerClosesTheHost()
    {
        startBoth();
        QCOMPARE(_controller->press(PrompterActions::close), PrompterActions::close);
        // Checked without waiting, since the controller closes at once and only the host has to
        // hear of it over the link. The host then closes without an error message, as this is a
        // wanted close and not a lost link.
        QCOMPARE(_controller->closed->size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(host().closed->size(), 1, linkTimeout);
        QCOMPARE(host().controller->errorMessage, std::nullopt);
    }

    void closingTheHostClosesTheControllersScreen()
    {
        startBoth();
        NavigationPort &navigation = NavigationPort::instance();
        // The editor lies below the prompter, so there is a route to return to when the prompter
        // is removed.
        navigation.toNamed(AppRoutes::editor);
        navigation.toNamed(AppRoutes::prompter);
        QCOMPARE(host().press(PrompterActions::close), PrompterActions::close);
        QCOMPARE(host().closed->size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(navigation.currentRoute() != AppRoutes::prompter, linkTimeout);
    }

    // The host's own close (its user ended host mode) is told apart from a broken link.
    void aClosedLinkClosesWithItsNotice_data()
    {
        QTest::addColumn<QString>("how");
        // True when the host's side ends the link. The device left behind, whose close and notice
        // are checked, is then the controller's, and otherwise the host's.
        QTest::addColumn<bool>("hostGoes");
        QTest::addColumn<QString>("notice");
        // Expected on the controller when the host drops the connection without a goodbye, and on
        // the host when the controller disconnects.
        const QString broken = QStringLiteral("Connection has been disconnected due to network error");
        QTest::newRow("host deactivated") << QStringLiteral("deactivate") << true
                                          << QStringLiteral("The host ended the session");
        QTest::newRow("host quit") << QStringLiteral("quit") << true << QStringLiteral("The host ended the session");
        QTest::newRow("host cut the link") << QStringLiteral("drop") << true << broken;
        QTest::newRow("controller disconnected") << QStringLiteral("disconnect") << false << broken;
    }
    void aClosedLinkClosesWithItsNotice()
    {
        QFETCH(QString, how);
        QFETCH(bool, hostGoes);
        QFETCH(QString, notice);
        startBoth();
        Device &left = hostGoes ? *_controller : host();
        if (how == QLatin1String("deactivate"))
            QCOMPARE(_hostLink->deactivateServer(), std::nullopt);
        else if (how == QLatin1String("drop"))
            _hostLink->serverConnections().constFirst()->drop(QStringLiteral("test"));
        else if (how == QLatin1String("quit"))
            quitHost();
        else
            QCOMPARE(_controllerLink->disconnectClient(), std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(left.closed->size(), 1, linkTimeout);
        QCOMPARE(left.controller->errorMessage, std::optional<QString>(notice));
    }

    void theControllersToggleSwitchesFollowingOnTheHost_data()
    {
        QTest::addColumn<bool>("hostHasMicrophone");
        QTest::newRow("host with a microphone") << true;
        QTest::newRow("host without one") << false;
    }
    void theControllersToggleSwitchesFollowingOnTheHost()
    {
        QFETCH(bool, hostHasMicrophone);
        // Only the row with a microphone depends on the speech model, so the other one runs on
        // machines without it.
        if (hostHasMicrophone && !VoiceModel::find())
            QSKIP("the speech model is not installed (scripts/setup.sh installs it)");
        // One factory serves the switches of both devices, so the same answer about the microphone
        // would hold on either side.
        VoiceFollowSwitch::setSourceFactory([hostHasMicrophone](const QByteArray &) -> std::unique_ptr<AudioSource> {
            return std::make_unique<QuietMicrophone>(hostHasMicrophone);
        });
        startBoth();
        VoiceFollowSwitch &onHost = VoiceFollowSwitch::of(*host().controller);
        VoiceFollowSwitch &onController = VoiceFollowSwitch::of(*_controller->controller);
        // Connected before the toggle, so that the first change is counted as well.
        QSignalSpy shown(&onController, &VoiceFollowSwitch::changed);
        onController.setOn(true);
        // Nothing listens on the controller: it shows what the host reports.
        QVERIFY(!onController.isOn());
        // The controller's switch reads off both before and after the host's attempt, so its state
        // alone cannot show that an answer came. The two change signals do, and the states are
        // read after them.
        if (!hostHasMicrophone) {
            // The host tried and gave up; the controller's toggle does not stay on.
            QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 2, linkTimeout);
            QVERIFY(!onController.isOn());
            QVERIFY(!onHost.isOn());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(onHost.isOn(), linkTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(onController.isOn(), linkTimeout);
        // The host's own toggle shows on the controller too.
        onHost.setOn(false);
        QTRY_VERIFY_WITH_TIMEOUT(!onController.isOn(), linkTimeout);
        onHost.setOn(true);
        QTRY_VERIFY_WITH_TIMEOUT(onController.isOn(), linkTimeout);
        // Switching off from the controller takes the long way too: the host's switch changes
        // first, and its report then changes the controller's.
        onController.setOn(false);
        QTRY_VERIFY_WITH_TIMEOUT(!onHost.isOn(), linkTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(!onController.isOn(), linkTimeout);
        // Other inputs still travel as before.
        const bool paused = host().state().isPaused;
        _controller->press(PrompterActions::togglePause);
        QTRY_COMPARE_WITH_TIMEOUT(host().state().isPaused, !paused, linkTimeout);
    }

    void aRefusedSetUpSendsTheControllerBackWithTheReason_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("message");
        // Built from the limit itself, one newline over it, while the number in the message is
        // fixed text. A change of the limit therefore has to be checked against this row.
        QTest::newRow("too many lines") << QString(HostPrompterInterface::maxScriptLines + 1, u'\n')
                                        << "The host could not show this script: it has more than 100,000 lines.";
        QTest::newRow("a word too long")
            << QString(HostPrompterInterface::maxUnbrokenRun + 1, u'x') + u'\n'
            << "The host could not show this script: it has more than 10,000 characters without a space.";
    }
    void aRefusedSetUpSendsTheControllerBackWithTheReason()
    {
        QFETCH(QString, script);
        QFETCH(QString, message);
        startBoth();
        // The host goes on with the prompter it shows; this controller's prompter leaves without a word.
        const PrompterController *running = host().controller.get();
        // Destroyed before its successor is built, so that two controller prompters are never
        // attached to the link at once. No close action is pressed, so the host's prompter stays
        // open.
        _controller.reset();
        auto document = std::make_unique<UniversalDocument>(UniversalDocument::empty(Properties::settingsDefaults()));
        document->addScript(dumpJsonQ(Json::array({Json{{"insert", toStd(script)}}})), QStringLiteral("Big"));
        _controller = std::make_unique<Device>(std::move(document), PrompterModes::controller, QSizeF(800, 600),
                                               *_controllerLink);
        QTRY_COMPARE_WITH_TIMEOUT(_controller->closed->size(), 1, linkTimeout);
        QCOMPARE(_controller->controller->errorMessage, std::optional<QString>(message));
        // The port counts a set-up only after the document is accepted, so the refused request
        // leaves the count at the one from startBoth().
        QCOMPARE(_hostScreen->setups, 1);
        QCOMPARE(host().controller.get(), running);
        QVERIFY(host().started());
        QCOMPARE(host().closed->size(), 0);
        QCOMPARE(host().controller->lines.size(), running->lines.size());
    }

    void aRefusedChangeOfScriptSendsTheControllerBack_data()
    {
        QTest::addColumn<int>("scriptIndex");
        // The test puts this value into the host's maxIncomingSize, which also bounds what the
        // host may send.
        QTest::addColumn<quint64>("hostSendLimit");
        QTest::addColumn<QString>("message");
        // The host's answer no longer fits what it may send; its short refusal does.
        QTest::newRow("too large to send") << 1 << quint64(1024)
                                           << "The host could not show this script: its layout is too large to send.";
        // The document has scripts 0 and 1, so index 7 is out of range. The limit keeps its
        // default here, which leaves the index as the only reason for a refusal.
        QTest::newRow("not in the document") << 7 << quint64(RemoteLinkConfig().maxIncomingSize)
                                             << "The host could not show this script: the document could not be read.";
    }
    void aRefusedChangeOfScriptSendsTheControllerBack()
    {
        QFETCH(int, scriptIndex);
        QFETCH(quint64, hostSendLimit);
        QFETCH(QString, message);
        startBoth();
        // A position away from the top, so that a prompter which had started over would be noticed
        // at the end.
        host().state().pos = 120;
        // The limit is lowered only after both prompters have started, so the first set-up still
        // runs under the default one.
        RemoteLinkConfig config = _hostLink->config();
        config.maxIncomingSize = hostSendLimit;
        _hostLink->setConfig(config);
        // The command goes straight over the link instead of through a press, which lets a row ask
        // for an index that nextScript would not produce.
        QCOMPARE(_controllerLink->clientSendCommand(dumpJsonQ(ClientRequestChangeScriptCommand(scriptIndex).toJson())),
                 std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(_controller->closed->size(), 1, linkTimeout);
        QCOMPARE(_controller->controller->errorMessage, std::optional<QString>(message));
        QCOMPARE(host().closed->size(), 0);
        // The script shown before goes on, where it was.
        QVERIFY(host().started());
        QCOMPARE(host().controller->activeScriptIndex(), 0);
        QCOMPARE(host().state().pos, 120.0);
    }

    void anEventItDoesNotKnowIsIgnored()
    {
        startBoth();
        // What a newer host may send: read as an unknown event, the reason left unread.
        _hostLink->serverSendCommand(
            QStringLiteral(R"({"type":"serverEvent","serverEvent":"somethingNewer","reason":"tooManyLines"})"));
        // The resize goes out after the unknown event on the same ordered link. Once its effect
        // shows on the controller, the event before it has been passed over, so the checks below
        // do not come too early.
        host().controller->didChangeMetrics(QSizeF(1280, 720));
        QTRY_COMPARE_WITH_TIMEOUT(_controller->controller->configureState, ConfigureStates::screenResized,
                                  linkTimeout);
        QCOMPARE(_controller->closed->size(), 0);
        QCOMPARE(_controller->controller->errorMessage, std::nullopt);
    }

    void aResizeOnTheHostAsksTheControllerToRestart()
    {
        startBoth();
        host().controller->didChangeMetrics(QSizeF(1280, 720));
        // The host changes state within the call, while the controller learns of it over the link
        // and has to be waited for.
        QCOMPARE(host().controller->configureState, ConfigureStates::screenResized);
        QTRY_COMPARE_WITH_TIMEOUT(_controller->controller->configureState, ConfigureStates::screenResized,
                                  linkTimeout);
        // "Restart Prompter" sends a new set-up request; the host opens a new prompter for it.
        _controller->controller->restart();
        // The count is awaited first, so that host() below means the new device and not the
        // resized one.
        QTRY_COMPARE_WITH_TIMEOUT(_hostScreen->setups, 2, linkTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(host().started() && _controller->started(), linkTimeout);
    }

    void aSetUpRequestReplacesAnOpenPrompter()
    {
        NavigationPort &navigation = NavigationPort::instance();
        navigation.toNamed(AppRoutes::editor);
        // Opened with hostMode false, so the true value read at the end can only come from the
        // route that replaces this one.
        navigation.toNamed(AppRoutes::prompter, {{QStringLiteral("hostMode"), false}});
        // Both spies are created after the two routes above, so they count only the replacement.
        QSignalSpy removed(&navigation, &NavigationPort::removed);
        QSignalSpy pushed(&navigation, &NavigationPort::pushed);
        UniversalDocument document = UniversalDocument::empty(Properties::settingsDefaults());
        document.addScript(dumpJsonQ(Json::array({Json{{"insert", "Hello\n"}}})), QStringLiteral("One"));
        const ClientRequestSetupCommand request(dumpJsonQ(document.toJson()), 3, QStringLiteral("no"));
        // The set-up is a coroutine. waitFor() runs the event loop until it ends, and the new
        // route may still be pushed after that, hence the wait on pushed below.
        QCoro::waitFor(HostPrompterInterface::setupPrompter(request, *_hostLink));
        QCOMPARE(removed.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(pushed.size(), 1, linkTimeout);
        // The second argument of pushed carries the route's arguments. The cursor offset 3 given
        // in the request has to arrive there.
        const QVariantMap arguments = pushed.first().at(1).toMap();
        QCOMPARE(arguments.value(QStringLiteral("hostMode")).toBool(), true);
        QCOMPARE(arguments.value(QStringLiteral("editorCursorOffset")).toInt(), 3);
        QCOMPARE(navigation.currentRoute(), AppRoutes::prompter);
    }
};

QTEST_MAIN(TestRemotePrompter)
#include "tst_remoteprompter.moc"
