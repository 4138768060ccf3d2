/*
 * Drives MediaEventService through a scripted key channel and checks what comes out on the other
 * side. Key names sent into the channel must arrive at the callback as MediaEventTypes values,
 * platform errors must come back as message strings, and the permission check must lead to the
 * right dialog or snackbar. A test builds its own Fixture, so channel, log and received events
 * start empty, while the dialog port is shared by the class and reset before each run. The
 * expected dialog texts are English, which is why the locale is set before the tests start.
 */
#include "kestrovatest.h"
#include "testlog.h"

#include "i18n/apptranslations.h"
#include "input/mediaeventservice.h"
#include "input/scriptedmediakeychannel.h"
#include "misc/mischelper.h"
#include "misc/scripteddialogport.h"

#include <QCoro/QCoroTask>

using namespace kestrova;

class TestMediaEventService : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        TestLog log;
        // The service takes ownership of this object on the next line; the raw pointer stays
        // behind so that a test can script and inspect the channel. It is valid as long as
        // `service` lives.
        ScriptedMediaKeyChannel *channel = new ScriptedMediaKeyChannel;
        MediaEventService service{log.logger(), std::unique_ptr<MediaKeyChannel>(channel)};
        QList<MediaEventTypes> received;

        // Gives nullopt when listening started, otherwise the platform's message. The callback
        // captures `this`, so the fixture must stay where it was created.
        std::optional<QString> listen()
        {
            return service.startListening([this](MediaEventTypes type) { received.append(type); });
        }
    };

    ScriptedDialogPort _dialogs;

private Q_SLOTS:
    void initTestCase()
    {
        AppTranslations::setCurrentLocale(QStringLiteral("en"), QStringLiteral("US"));
        MiscHelper::setDialogPort(&_dialogs);
    }
    // QtTest calls this before each test function and each data row. Assigning a fresh value
    // instead of creating a new port keeps the address registered with MiscHelper valid.
    void init() { _dialogs = ScriptedDialogPort(); }
    void cleanupTestCase() { MiscHelper::setDialogPort(nullptr); }

    void mediaEventsReachTheCallbackByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<MediaEventTypes>("type");
        QTest::newRow("eventPlayPause") << "eventPlayPause" << MediaEventTypes::eventPlayPause;
        // Names match regardless of case; the lower-case "eventvolumeup" below checks the same
        // from the other side.
        QTest::newRow("capitals") << "EVENTPLAYPAUSE" << MediaEventTypes::eventPlayPause;
        QTest::newRow("eventNext") << "eventNext" << MediaEventTypes::eventNext;
        QTest::newRow("eventPrevious") << "eventPrevious" << MediaEventTypes::eventPrevious;
        QTest::newRow("eventVolumeUp") << "eventvolumeup" << MediaEventTypes::eventVolumeUp;
        QTest::newRow("eventVolumeDown") << "eventVolumeDown" << MediaEventTypes::eventVolumeDown;
    }
    void mediaEventsReachTheCallbackByName()
    {
        QFETCH(QString, name);
        QFETCH(MediaEventTypes, type);
        Fixture f;
        QCOMPARE(f.listen(), std::nullopt);
        // Comparing the whole list shows that starting makes this one call and does not ask for
        // permission by itself.
        QCOMPARE(f.channel->invoked, QStringList{QStringLiteral("startListening")});
        f.channel->sendMediaEvent(name);
        QCOMPARE(f.received, QList<MediaEventTypes>{type});
        QCOMPARE(f.log.count(QStringLiteral(R"({"type":"media_event_service:startListening","message":"startListening executed"})")), 1);
        // The log carries the name as it was sent, not the enum's spelling: the "capitals" row
        // expects `mediaEventType: EVENTPLAYPAUSE`.
        QCOMPARE(f.log.count(QStringLiteral(R"({"type":"media_event_service:onMediaEvent","message":"mediaEventType: )") + name
                             + QStringLiteral(R"("})")),
                 1);
    }

    void otherCallsAndUnknownKeysReachNothing()
    {
        Fixture f;
        f.listen();
        // A valid key name under a foreign method name must be ignored, so the method is checked
        // and not just the argument.
        f.channel->sendMethodCall(QStringLiteral("onSomethingElse"), QVariantMap{{QStringLiteral("mediaEventType"), QStringLiteral("eventNext")}});
        f.channel->sendMediaEvent(QStringLiteral("eventRewind"));
        // The number 3 stands where a string is expected; it must be dropped, not taken as a
        // position in the enum.
        f.channel->sendMethodCall(QStringLiteral("onMediaEvent"), QVariantMap{{QStringLiteral("mediaEventType"), 3}});
        QVERIFY(f.received.isEmpty());
    }

    void platformErrorsAreReturnedAndLogged()
    {
        Fixture f;
        f.channel->errors.insert(QStringLiteral("startListening"), PlatformException(QStringLiteral("E1"), QStringLiteral("no keys")));
        f.channel->errors.insert(QStringLiteral("stopListening"), PlatformException(QStringLiteral("E2"), QStringLiteral("gone")));
        // The caller gets the bare message, while the code E1 appears in the log entry checked
        // below.
        QCOMPARE(f.listen(), std::optional<QString>(QStringLiteral("no keys")));
        QCOMPARE(f.service.stopListening(), std::optional<QString>(QStringLiteral("gone")));
        // After the failed start and the failed stop no handler may be left on the channel, so the
        // event sent next finds no receiver.
        QVERIFY(!f.channel->hasMethodCallHandler());
        f.channel->sendMediaEvent(QStringLiteral("eventNext"));
        QVERIFY(f.received.isEmpty());
        const QString log = f.log.text();
        QVERIFY2(log.contains(QStringLiteral(R"([E])")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral(R"({"type":"media_event_service:startListening","error":"code: E1, message: no keys"})")),
                 qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral(R"({"type":"media_event_service:stopListening","error":"code: E2, message: gone"})")),
                 qPrintable(log));
        QVERIFY(!log.contains(QStringLiteral("startListening executed")));
    }

    void stopAndAskAreLogged()
    {
        Fixture f;
        // Stopping without a preceding start counts as success and still reaches the channel.
        QCOMPARE(f.service.stopListening(), std::nullopt);
        QCOMPARE(f.service.askPermission(), std::nullopt);
        QCOMPARE(f.channel->invoked, QStringList({QStringLiteral("stopListening"), QStringLiteral("askPermission")}));
        QCOMPARE(f.log.count(QStringLiteral(R"({"type":"media_event_service:stopListening","message":"stopListening executed"})")), 1);
        QCOMPARE(f.log.count(QStringLiteral(R"({"type":"media_event_service:askPermission","message":"askPermission launched"})")), 1);
    }

    void isAvailable_data()
    {
        // A QVariant, so that the platform error row can leave the answer invalid. Empty `dialog`
        // and `notice` texts mean that none may be shown.
        QTest::addColumn<QVariant>("granted");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("available");
        QTest::addColumn<QStringList>("invoked");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("notice");
        const QString ask = QStringLiteral("isPermissionGranted");
        QTest::newRow("granted") << QVariant(true) << false << true << QStringList{ask} << "" << "";
        // The result stays false although the permission is requested, since a grant takes effect
        // after a restart, as the dialog says.
        QTest::newRow("withheld: dialog, then the request")
            << QVariant(false) << false << false << QStringList{ask, QStringLiteral("askPermission")}
            << "To receive button events from Remote Control devices, please grant the required permission that will be shown on "
               "the next step. Please restart the application for the allowed permission to take effect."
            << "";
        QTest::newRow("platform error: notice") << QVariant() << true << false << QStringList{ask} << ""
                                                << "Error initializing Media Events: denied";
    }
    void isAvailable()
    {
        QFETCH(QVariant, granted);
        QFETCH(bool, fails);
        QFETCH(bool, available);
        QFETCH(QStringList, invoked);
        QFETCH(QString, dialog);
        QFETCH(QString, notice);
        Fixture f;
        f.channel->results.insert(QStringLiteral("isPermissionGranted"), granted);
        if (fails)
            f.channel->errors.insert(QStringLiteral("isPermissionGranted"), PlatformException(QStringLiteral("E"), QStringLiteral("denied")));
        // isAvailable() is a coroutine; waitFor runs the event loop until it has finished and
        // hands over its result.
        QCOMPARE(QCoro::waitFor(f.service.isAvailable()), available);
        QCOMPARE(f.channel->invoked, invoked);
        // The count comes first because a failing QCOMPARE leaves the function, so first() below
        // is not reached on an empty list.
        QCOMPARE(_dialogs.shown.size(), dialog.isEmpty() ? 0 : 1);
        if (!dialog.isEmpty()) {
            QCOMPARE(_dialogs.shown.first().kind, QStringLiteral("info"));
            QCOMPARE(_dialogs.shown.first().text, dialog);
        }
        QCOMPARE(_dialogs.snackbars.size(), notice.isEmpty() ? 0 : 1);
        if (!notice.isEmpty()) {
            QCOMPARE(_dialogs.snackbars.first().message, notice);
            QCOMPARE(_dialogs.snackbars.first().type, MiscHelperSnackbarTypes::error);
        }
        if (!fails)
            QCOMPARE(f.log.count(QStringLiteral("granted: ") + (granted.toBool() ? QStringLiteral("true") : QStringLiteral("false"))), 1);
    }

    void aPermissionAnswerThatIsNoBooleanFails()
    {
        Fixture f;
        // QVariant would convert the text "yes" to true, so the exception shows that the answer's
        // type is checked rather than converted.
        f.channel->results.insert(QStringLiteral("isPermissionGranted"), QStringLiteral("yes"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, f.service.isPermissionGranted());
    }
};

KESTROVA_CORE_TEST_MAIN(TestMediaEventService)
#include "tst_mediaeventservice.moc"
