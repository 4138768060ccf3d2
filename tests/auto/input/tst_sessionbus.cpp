// Runs on a private session bus (dbus-run-session, see CMakeLists.txt): the MPRIS player and
// the screen saver inhibition as another program on the bus sees them, alone and held by a
// running prompter.
#include "kestrovauitest.h"
#include "testlog.h"

#include "app/approutes.h"
#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "app/mainwindow.h"
#include "app/navigationport.h"
#include "document/universaldocument.h"
#include "input/mediaeventservice.h"
#include "misc/mischelper.h"
#include "misc/scripteddialogport.h"
#include "prompter/prompterpage.h"
#include "prompter/promptercontroller.h"
#include "properties/properties.h"
#include "platform/desktopmediakeychannel.h"
#include "platform/freedesktopscreenwakelock.h"
#include "platform/mprisplayer.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>

using namespace kestrova;

namespace {

const QString mprisName = QStringLiteral("org.mpris.MediaPlayer2.kestrova");

bool nameOnBus(const QString &name)
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(name).value();
}

// Runs dbus-send as another client of the bus; the event loop keeps answering meanwhile.
QString dbusSend(const QStringList &arguments)
{
    QProcess process;
    // Created before the process starts, so the finished signal cannot be missed.
    QSignalSpy finished(&process, &QProcess::finished);
    process.start(QStringLiteral("dbus-send"), QStringList{QStringLiteral("--session"), QStringLiteral("--print-reply")} + arguments);
    // The player being called lives in this process and answers from its event loop. The spy's
    // wait keeps that loop running; a blocking QProcess::waitForFinished would leave the call
    // unanswered.
    if (!finished.wait(30000))
        return QStringLiteral("dbus-send did not finish");
    // dbus-send prints error replies to standard error, so both streams are joined to let callers
    // search for "Error".
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

// Returns the printed reply as it is, type included, such as `string "Kestrova"` inside a variant;
// callers search it for a fragment. The `string:` prefix is how dbus-send types its arguments.
QString mprisProperty(const QString &interface, const QString &property)
{
    return dbusSend({QStringLiteral("--dest=") + mprisName, QStringLiteral("/org/mpris/MediaPlayer2"),
                     QStringLiteral("org.freedesktop.DBus.Properties.Get"), QStringLiteral("string:") + interface,
                     QStringLiteral("string:") + property});
}

// Through the platform's path into the window (QTest's key clicks know no text for media keys).
void pressKey(QWindow *window, Qt::Key key)
{
    // Click sends a press and a release, so a handler that reacted to both would report the key
    // twice.
    QTest::sendKeyEvent(QTest::Click, window, key, QString(), Qt::NoModifier);
}

} // namespace

// A screen saver service of our own on the private bus, on its own connection.
class ScreenSaverStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    explicit ScreenSaverStandIn(const QString &path)
        : _bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("standin")))
    {
        // The object is exported before the name is claimed, so a client that sees the name also
        // finds the object. The path is a parameter because the lock is tested against two
        // locations.
        _bus.registerObject(path, this, QDBusConnection::ExportAllSlots);
        // False when the name has another owner; the tests that pass through the whole enable and
        // disable cycle check it first.
        registered = _bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
    }
    ~ScreenSaverStandIn() override
    {
        // Giving the name up explicitly frees it at once. The connection itself closes only when
        // its last reference, `_bus`, is destroyed after this body, and a later test reuses both
        // the name and the connection label.
        _bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
        QDBusConnection::disconnectFromBus(QStringLiteral("standin"));
    }

    bool registered = false;
    QStringList inhibits;
    QList<uint> released;
    uint lastCookie = 0;

public Q_SLOTS:
    uint Inhibit(const QString &application, const QString &reason)
    {
        inhibits.append(application + QStringLiteral(" / ") + reason);
        // Cookies count up from 41: the first call makes the list one entry long and returns 40 +
        // 1, the second would return 42. A released cookie can thus be matched to its request.
        return lastCookie = 40 + uint(inhibits.size());
    }
    void UnInhibit(uint cookie) { released.append(cookie); }

private:
    QDBusConnection _bus;
};

class TestSessionBus : public QObject
{
    Q_OBJECT

    struct Listening
    {
        TestLog log;
        // Owned by `service` from the next line on. The log is declared first and so outlives both
        // the service and the channel that hold on to its logger.
        DesktopMediaKeyChannel *channel = new DesktopMediaKeyChannel(QStringLiteral("Kestrova"), &log.logger());
        MediaEventService service{log.logger(), std::unique_ptr<MediaKeyChannel>(channel)};
        QList<MediaEventTypes> received;

        Listening()
        {
            // Listening starts on construction, so the player is on the bus as soon as the object
            // exists and leaves it when the enclosing scope ends.
            service.startListening([this](MediaEventTypes type) { received.append(type); });
        }
    };

    QTemporaryDir _data;
    ScriptedDialogPort _dialogs;

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase skips the whole class, which keeps these tests from claiming
        // names on a bus that was not provided.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("needs a private session bus: run it through ctest (dbus-run-session)");
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Kestrova"));
        // Has to be set before staticInitialize, so that the program's static phase works in the
        // temporary directory. The global controller is created after that phase.
        qputenv("KESTROVA_DATA_DIR", _data.path().toUtf8());
        GlobalController::staticInitialize({}, QStringLiteral("main"));
        ControllerRegistry::instance().put(std::make_unique<GlobalController>());
        MiscHelper::setDialogPort(&_dialogs);
    }

    void cleanupTestCase() { MiscHelper::setDialogPort(nullptr); }

    // The prompter holds the player name and the inhibition exactly while it is open.
    void prompterHoldsTheBusServicesWhileOpen()
    {
        // Declared before the window so that the service is there when the prompter asks for the
        // inhibition, and is still there when the window is destroyed.
        ScreenSaverStandIn standIn(QStringLiteral("/org/freedesktop/ScreenSaver"));
        QVERIFY(standIn.registered);
        AppLogger &logger = GlobalController::appLogger();
        // Supplies the service with the real desktop channel, because this test is about what
        // appears on the bus.
        ControllerRegistry::instance().putIfAbsent<MediaEventService>([&logger] {
            return std::make_unique<MediaEventService>(
                logger, std::make_unique<DesktopMediaKeyChannel>(QStringLiteral("Kestrova"), &logger));
        });
        MainWindow window(GlobalController::appProfile());
        window.resize(1000, 700);
        window.show();
        // The editor is opened first so that back() has a page to return to from the prompter.
        NavigationPort::instance().toNamed(AppRoutes::editor);

        auto document = UniversalDocument::empty(Properties::settingsDefaults());
        document.addScript(QStringLiteral(R"([{"insert":"One line to prompt\n"}])"), QStringLiteral("Script"));
        const QString text = dumpJsonQ(document.toJson());
        // The prompter receives the serialized text, so the document can be closed before
        // navigating.
        document.close();
        // No editor cursor offset (-1) and full screen mode "no".
        PrompterController::navigate(-1, QStringLiteral("no"), false, text);
        auto &registry = ControllerRegistry::instance();
        // The controller appears some time after navigate() returns. The registration test stands
        // first so that find() is not called before there is something to find.
        QTRY_VERIFY_WITH_TIMEOUT(registry.isRegistered<PrompterController>()
                                     && registry.find<PrompterController>().configureState == ConfigureStates::start,
                                 20000);
        PrompterController &controller = registry.find<PrompterController>();

        QTRY_COMPARE_WITH_TIMEOUT(standIn.inhibits.size(), 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(nameOnBus(mprisName), 20000);
        // The state is read just before the call and its opposite expected afterwards, so the
        // check holds whether the prompter starts paused or running.
        const bool paused = controller.scriptState().isPaused;
        dbusSend({QStringLiteral("--dest=") + mprisName, QStringLiteral("/org/mpris/MediaPlayer2"),
                  QStringLiteral("org.mpris.MediaPlayer2.Player.PlayPause")});
        QTRY_COMPARE_WITH_TIMEOUT(controller.scriptState().isPaused, !paused, 20000);

        // `controller` belongs to the open prompter and must not be used from here on.
        NavigationPort::instance().back();
        QTRY_VERIFY_WITH_TIMEOUT(!nameOnBus(mprisName), 20000);
        // Comparing the whole list demands exactly one release, with the cookie that was handed
        // out.
        QTRY_COMPARE_WITH_TIMEOUT(standIn.released, QList<uint>{standIn.lastCookie}, 20000);
        // Clears the navigation while the window still exists; the window is destroyed at the end
        // of this function.
        NavigationPort::instance().reset();
    }

    void mprisNameFollowsListening()
    {
        QVERIFY(!nameOnBus(mprisName));
        {
            Listening listening;
            // Checked without waiting: the name must be taken when startListening returns and,
            // below, be gone when stopListening returns.
            QVERIFY(nameOnBus(mprisName));
            QVERIFY(listening.service.stopListening() == std::nullopt);
            QVERIFY(!nameOnBus(mprisName));
            // The same service can listen again after a stop and gets the plain name back.
            listening.service.startListening([](MediaEventTypes) {});
            QVERIFY(nameOnBus(mprisName));
        }
        // A channel that goes away releases the name too.
        QVERIFY(!nameOnBus(mprisName));
    }

    void mprisCallsBecomeMediaEvents_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<MediaEventTypes>("type");
        QTest::newRow("PlayPause") << "PlayPause" << MediaEventTypes::eventPlayPause;
        // Play and Pause both become the toggle event, as there is no separate event for either in
        // this mapping.
        QTest::newRow("Play") << "Play" << MediaEventTypes::eventPlayPause;
        QTest::newRow("Pause") << "Pause" << MediaEventTypes::eventPlayPause;
        QTest::newRow("Next") << "Next" << MediaEventTypes::eventNext;
        QTest::newRow("Previous") << "Previous" << MediaEventTypes::eventPrevious;
    }
    void mprisCallsBecomeMediaEvents()
    {
        QFETCH(QString, method);
        QFETCH(MediaEventTypes, type);
        Listening listening;
        const QString reply = dbusSend({QStringLiteral("--dest=") + mprisName, QStringLiteral("/org/mpris/MediaPlayer2"),
                                        QStringLiteral("org.mpris.MediaPlayer2.Player.") + method});
        QVERIFY2(!reply.contains(QStringLiteral("Error")), qPrintable(reply));
        // The whole list is compared, so a call that produced two events would fail as well.
        QTRY_COMPARE_WITH_TIMEOUT(listening.received, QList<MediaEventTypes>{type}, 20000);
        QCOMPARE(listening.log.count(QStringLiteral("mediaEventType: ") + QString::fromLatin1(enumName(type).data())), 1);
    }

    void mprisClientsReadThePlayer_data()
    {
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("expected");
        const QString root = QStringLiteral("org.mpris.MediaPlayer2");
        const QString player = QStringLiteral("org.mpris.MediaPlayer2.Player");
        QTest::newRow("Identity") << root << "Identity" << "string \"Kestrova\"";
        QTest::newRow("CanQuit") << root << "CanQuit" << "boolean false";
        // Here a service merely listens and no prompter is open, yet the status reads Playing.
        QTest::newRow("PlaybackStatus") << player << "PlaybackStatus" << "string \"Playing\"";
        QTest::newRow("CanControl") << player << "CanControl" << "boolean true";
        QTest::newRow("CanGoNext") << player << "CanGoNext" << "boolean true";
        QTest::newRow("CanSeek") << player << "CanSeek" << "boolean false";
        // Metadata is a map; the test looks just for the track path that MPRIS reserves for "no
        // current track".
        QTest::newRow("Metadata") << player << "Metadata" << "object path \"/org/mpris/MediaPlayer2/TrackList/NoTrack\"";
        QTest::newRow("Position") << player << "Position" << "int64 0";
    }
    void mprisClientsReadThePlayer()
    {
        QFETCH(QString, interface);
        QFETCH(QString, property);
        QFETCH(QString, expected);
        Listening listening;
        const QString reply = mprisProperty(interface, property);
        QVERIFY2(reply.contains(expected), qPrintable(reply));
    }

    void aTakenNameGetsTheInstanceSuffix()
    {
        // A second connection plays the program that already owns the name, so the channel's own
        // request for it cannot succeed.
        QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("other"));
        QVERIFY(other.registerService(mprisName));
        {
            Listening listening;
            // The process id makes the name unique: process 1234 would appear as
            // org.mpris.MediaPlayer2.kestrova.instance1234.
            const QString instance = mprisName + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
            QVERIFY(nameOnBus(instance));
            dbusSend({QStringLiteral("--dest=") + instance, QStringLiteral("/org/mpris/MediaPlayer2"),
                      QStringLiteral("org.mpris.MediaPlayer2.Player.Next")});
            QTRY_COMPARE_WITH_TIMEOUT(listening.received, QList<MediaEventTypes>{MediaEventTypes::eventNext}, 20000);
        }
        // Later tests expect the plain name to be free, so it is returned before the connection
        // goes.
        other.unregisterService(mprisName);
        QDBusConnection::disconnectFromBus(QStringLiteral("other"));
    }

    // Keys the desktop leaves to the focused window arrive as key events.
    void mediaKeysReachingTheWindowBecomeMediaEvents()
    {
        QWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QList<MediaEventTypes> expected;
        {
            Listening listening;
            // Seven keys give six events: the toggle and play keys both map to eventPlayPause, and
            // Key_A at the end must add nothing.
            for (const Qt::Key key : {Qt::Key_MediaTogglePlayPause, Qt::Key_MediaPlay, Qt::Key_MediaNext, Qt::Key_MediaPrevious,
                                      Qt::Key_VolumeUp, Qt::Key_VolumeDown, Qt::Key_A})
                pressKey(&window, key);
            expected = {MediaEventTypes::eventPlayPause, MediaEventTypes::eventPlayPause, MediaEventTypes::eventNext,
                        MediaEventTypes::eventPrevious, MediaEventTypes::eventVolumeUp, MediaEventTypes::eventVolumeDown};
            QCOMPARE(listening.received, expected);
            listening.service.stopListening();
            pressKey(&window, Qt::Key_MediaNext);
            // The list is unchanged, so stopping also ends the handling of window keys, not just
            // the bus player.
            QCOMPARE(listening.received, expected);
        }
    }

    void wakeLockInhibitsUntilReleased_data()
    {
        QTest::addColumn<QString>("path");
        // The service is exported at one path per row, and the lock has to find it at either.
        QTest::newRow("/org/freedesktop/ScreenSaver") << "/org/freedesktop/ScreenSaver";
        QTest::newRow("/ScreenSaver") << "/ScreenSaver";
    }
    void wakeLockInhibitsUntilReleased()
    {
        QFETCH(QString, path);
        ScreenSaverStandIn standIn(path);
        QVERIFY(standIn.registered);
        TestLog log;
        FreedesktopScreenWakeLock lock(&log.logger());
        lock.enable();
        // The second enable must not ask again; a second Inhibit would add an entry to the list
        // compared below.
        lock.enable();
        QTRY_COMPARE_WITH_TIMEOUT(standIn.inhibits, QStringList{QStringLiteral("Kestrova / Prompting")}, 20000);
        QVERIFY(lock.isEnabled());
        QVERIFY(standIn.released.isEmpty());
        lock.disable();
        QTRY_COMPARE_WITH_TIMEOUT(standIn.released, QList<uint>{standIn.lastCookie}, 20000);
        QVERIFY(!lock.isEnabled());
        lock.disable();
        // Gives a surplus UnInhibit from the second disable time to arrive before the count is
        // taken.
        QTest::qWait(200);
        QCOMPARE(standIn.released.size(), 1);
    }

    void wakeLockReleasedBeforeTheAnswerStillUnInhibits()
    {
        ScreenSaverStandIn standIn(QStringLiteral("/org/freedesktop/ScreenSaver"));
        FreedesktopScreenWakeLock lock(nullptr);
        lock.enable();
        // No event loop runs between the two calls, so the cookie is still unknown here. The lock
        // must remember the release and send UnInhibit(41) once the answer to its request arrives;
        // otherwise the screen saver would stay inhibited.
        lock.disable();
        QTRY_COMPARE_WITH_TIMEOUT(standIn.released, QList<uint>{41}, 20000);
        QCOMPARE(standIn.inhibits.size(), 1);
    }

    void wakeLockWithoutServiceLogsOnceAndRunsOn()
    {
        QVERIFY(!nameOnBus(QStringLiteral("org.freedesktop.ScreenSaver")));
        TestLog log;
        FreedesktopScreenWakeLock lock(&log.logger());
        // The first round must log the missing service; the second must leave the count at 1.
        for (int round = 0; round < 2; ++round) {
            lock.enable();
            QTRY_COMPARE_WITH_TIMEOUT(log.count(QStringLiteral("no screen saver service")), 1, 20000);
            // isEnabled() tells what was asked for, not whether an inhibition is held: it is true
            // although no service answered.
            QVERIFY(lock.isEnabled());
            lock.disable();
        }
        // In the second round the count is already 1 and the wait above returns at once, so a late
        // second entry needs this time to show up.
        QTest::qWait(200);
        QCOMPARE(log.count(QStringLiteral("no screen saver service")), 1);
    }
};

KESTROVA_UI_TEST_MAIN(TestSessionBus)
#include "tst_sessionbus.moc"
