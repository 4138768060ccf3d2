/*
 * Checks the texts, payloads and address choices of a remote link against fixed samples, with no
 * network and no real tool process behind them. Messages and tick lines are compared literally and
 * then read back, so both the wire form and the round trip are held. Malformed input has to
 * surface as std::runtime_error, while a request head that has not fully arrived gives no value
 * instead. Address lookup runs on hand-made interface lists and canned tool output, and its
 * coroutines are driven to their end with waitFor. The one state shared between tests is the
 * global dialog port, which the dialog test sets and clears again.
 */
#include "kestrovatest.h"

#include "misc/mischelper.h"
#include "misc/scripteddialogport.h"
#include "remote/hostaddresslookup.h"
#include "remote/httprequesthead.h"
#include "remote/netshaddresslookup.h"
#include "remote/remotefilepayload.h"
#include "remote/remotemessage.h"
#include "remote/remotetext.h"
#include "remote/remotetickvalues.h"

#include <QCoro/QCoroTask>

using namespace kestrova;

class TestRemoteProtocol : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messageIsCompactWithKeysInOrderAndNonAsciiAsIs()
    {
        const RemoteMessage message(QStringLiteral("Action_DocumentResponse"),
                                    Json{{"jsonDocument", "Grüße „Ω“"}, {"editorCursorOffset", -1}});
        QCOMPARE(message.toJson(),
                 QStringLiteral("{\"action\":\"Action_DocumentResponse\",\"payload\":{\"jsonDocument\":\"Grüße „Ω“\","
                                "\"editorCursorOffset\":-1}}"));
        // Reading the text back shows that nothing is lost on the way, including the sign of -1
        // and the quotation marks inside the document.
        const RemoteMessage read = RemoteMessage::fromJson(message.toJson());
        QCOMPARE(read.action(), message.action());
        QCOMPARE(read.payload(), message.payload());
    }

    // A message built without a payload still writes "{}". The key cannot be dropped, because
    // fromJson refuses a message that has no payload, as the "no payload" row further down shows.
    void emptyPayloadIsWrittenAsEmptyObject()
    {
        const RemoteMessage message(QStringLiteral("Action_ClientInfoRequest"));
        QCOMPARE(message.toJson(), QStringLiteral("{\"action\":\"Action_ClientInfoRequest\",\"payload\":{}}"));
        QVERIFY(RemoteMessage::fromJson(message.toJson()).payload().empty());
    }

    // A JSON null under a key is a legal value for optionalString and comes back as nullopt.
    // stringValue is the strict counterpart and throws when the key is missing or holds another
    // type.
    void nullDocumentIsRead()
    {
        const RemoteMessage read = RemoteMessage::fromJson(
            QStringLiteral("{\"action\":\"Action_DocumentResponse\",\"payload\":{\"jsonDocument\":null,\"editorCursorOffset\":-1}}"));
        QCOMPARE(read.optionalString("jsonDocument"), std::nullopt);
        QCOMPARE(read.intValue("editorCursorOffset"), -1);
    }

    // The rows go from text that is not JSON at all to JSON of the wrong shape: the top level must
    // be an object, the action a string and the payload present and an object.
    void unreadableTextFails_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("not JSON") << QStringLiteral("hello");
        QTest::newRow("array") << QStringLiteral("[]");
        QTest::newRow("action not a string") << QStringLiteral("{\"action\":1,\"payload\":{}}");
        QTest::newRow("no payload") << QStringLiteral("{\"action\":\"Action_DocumentRequest\"}");
        QTest::newRow("payload an array") << QStringLiteral("{\"action\":\"Action_DocumentRequest\",\"payload\":[]}");
        // The brackets are balanced, so this is well-formed JSON and nothing but a limit on depth
        // can refuse it. Without such a limit, 100000 nested arrays could exhaust the stack of
        // recursive code.
        QTest::newRow("nested too deep") << QStringLiteral("{\"action\":\"a\",\"payload\":{\"x\":") + QString(100000, u'[')
                                                + QString(100000, u']') + QStringLiteral("}}");
    }
    // The exception has to be a std::runtime_error or derive from it. Another type, such as a JSON
    // library's own exception slipping through, fails the test.
    void unreadableTextFails()
    {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, RemoteMessage::fromJson(text));
    }

    // These messages are well formed, and the error comes when a value is asked for. Nothing is
    // converted: the number 5 is not read as "5", nor the string "7" as 7.
    void mistypedPayloadValueFails()
    {
        const RemoteMessage message(QStringLiteral("Action_ClientShouldDisconnect"), Json{{"reason", 5}});
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, message.stringValue("reason"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, message.stringValue("missing"));
        const RemoteMessage offset(QStringLiteral("Action_DocumentResponse"), Json{{"editorCursorOffset", "7"}});
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, offset.intValue("editorCursorOffset"));
    }

    // The record inside "data" is itself JSON but travels as a string. The receiver therefore gets
    // the exact text back and has to parse it in a second step.
    void prompterCommandCarriesTheRecordAsText()
    {
        const QString data = QStringLiteral("{\"type\":\"keyboardInput\",\"logicalKeyId\":32,\"control\":false,"
                                            "\"shift\":false,\"alt\":false}");
        const RemoteMessage message(QStringLiteral("Action_PrompterCommand"),
                                    Json{{"command", "Action_PrompterCommand"}, {"data", toStd(data)}});
        QCOMPARE(RemoteMessage::fromJson(message.toJson()).stringValue("data"), data);
        // On the wire this reads "data":"{\"type\":\"keyboardInput\", with one level of escaping.
        // An unescaped object here would mean that the record had been embedded as JSON instead of
        // as text.
        QVERIFY(message.toJson().contains(QStringLiteral("\"data\":\"{\\\"type\\\":\\\"keyboardInput\\\"")));
    }

    // Close requests match as whole texts, so one trailing space turns a dispose request into an
    // ordinary message. Tick values match by prefix at the very start, so one leading space has
    // the same effect there.
    void textsAreClassifiedInOrder_data()
    {
        QTest::addColumn<QString>("text");
        // The kind travels as an int so that the enum needs no metatype declaration to serve as a
        // data column.
        QTest::addColumn<int>("kind");
        QTest::newRow("dispose") << QStringLiteral("Internal_CloseRequest_Dispose")
                                 << int(RemoteText::Kind::closeRequestDispose);
        QTest::newRow("not active") << QStringLiteral("Internal_CloseRequest_ServerNotActive")
                                    << int(RemoteText::Kind::closeRequestServerNotActive);
        QTest::newRow("dispose with more") << QStringLiteral("Internal_CloseRequest_Dispose ")
                                           << int(RemoteText::Kind::message);
        QTest::newRow("tick") << QStringLiteral("[SYNC-TICK-VALUES]|{}") << int(RemoteText::Kind::tickValues);
        QTest::newRow("tick prefix later") << QStringLiteral(" [SYNC-TICK-VALUES]|{}") << int(RemoteText::Kind::message);
        // Classifying does not validate: a text that is neither a close request nor a tick line
        // counts as a message, and parsing it is left to RemoteMessage::fromJson.
        QTest::newRow("message") << QStringLiteral("{\"action\":\"x\",\"payload\":{}}") << int(RemoteText::Kind::message);
    }
    void textsAreClassifiedInOrder()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QCOMPARE(int(RemoteText::classify(text)), kind);
    }

    // The literal pins the key order and the form of the position: a zero is written as 0.0, not
    // 0, so it stays a floating-point number in the text.
    void tickValuesLineAtTheTop()
    {
        const RemoteTickValues values{true, 0, true, 0.0};
        QCOMPARE(values.toLine(), QStringLiteral("[SYNC-TICK-VALUES]|{\"isPaused\":true,\"speedIndex\":0,"
                                                 "\"isMoveDownward\":true,\"pos\":0.0}"));
        QCOMPARE(RemoteTickValues::fromLine(values.toLine()), values);
        // Both flags and both numbers differ from the first sample, so a reader that handed back
        // defaults would not pass. 1234.5 has an exact binary form, which makes the equality check
        // exact as well.
        const RemoteTickValues moving{false, 7, false, 1234.5};
        QCOMPARE(RemoteTickValues::fromLine(moving.toLine()), moving);
    }

    // A line fails without its prefix, with a body that is not JSON, with a key left out, or with
    // a value of the wrong type or range.
    void badTickValuesLineFails_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("no prefix") << QStringLiteral("{\"isPaused\":true}");
        QTest::newRow("not JSON") << QStringLiteral("[SYNC-TICK-VALUES]|x");
        QTest::newRow("missing pos") << QStringLiteral(
            "[SYNC-TICK-VALUES]|{\"isPaused\":true,\"speedIndex\":0,\"isMoveDownward\":true}");
        // A 1 is not taken for true: the flag has to be a JSON boolean.
        QTest::newRow("mistyped") << QStringLiteral(
            "[SYNC-TICK-VALUES]|{\"isPaused\":1,\"speedIndex\":0,\"isMoveDownward\":true,\"pos\":0.0}");
        // The type is right here and the range is not: -1 is refused, while 0 and 7 are read in
        // the test above.
        QTest::newRow("negative speed") << QStringLiteral(
            "[SYNC-TICK-VALUES]|{\"isPaused\":true,\"speedIndex\":-1,\"isMoveDownward\":true,\"pos\":0.0}");
    }
    void badTickValuesLineFails()
    {
        QFETCH(QString, line);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, RemoteTickValues::fromLine(line));
    }

    // The name comes from the other end of the link, so the part in front of the last separator is
    // dropped. A name whose last component is empty, "." or ".." is refused, since none of these
    // can name a file.
    void filePayloadNameIsItsLastComponent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe"); // empty: refused
        QTest::newRow("plain") << QStringLiteral("Talk.kvud") << QStringLiteral("Talk.kvud");
        QTest::newRow("climbing") << QStringLiteral("../../.bashrc") << QStringLiteral(".bashrc");
        QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << QStringLiteral("passwd");
        // A backslash separates components on whatever platform the test runs, so this gives
        // "Talk.rtf" and not the whole string.
        QTest::newRow("windows") << QStringLiteral("C:\\Users\\x\\Talk.rtf") << QStringLiteral("Talk.rtf");
        QTest::newRow("empty") << QString() << QString();
        // The last component decides: "a/." ends in ".", and "dir/" further down ends in an empty
        // component, so both are refused although a directory name stands in front.
        QTest::newRow("dot") << QStringLiteral("a/.") << QString();
        QTest::newRow("dot dot") << QStringLiteral("..") << QString();
        QTest::newRow("directory") << QStringLiteral("dir/") << QString();
    }
    void filePayloadNameIsItsLastComponent()
    {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        const Json payload{{"path", "/home/x/Talk.kvud"}, {"name", toStd(name)}, {"bytes", "aGk="}};
        if (safe.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, RemoteFilePayload::sanitized(payload));
            return;
        }
        // Only the name is rewritten. The path is passed on as it came, so code that wants a file
        // name has to take it from "name".
        const Json sanitized = RemoteFilePayload::sanitized(payload);
        QCOMPARE(fromStd(sanitized["name"].get<std::string>()), safe);
        QCOMPARE(sanitized["path"], payload["path"]);
        QCOMPARE(sanitized["bytes"], payload["bytes"]);
    }

    // The first payload lacks "bytes" and the second has a number as its path. All three keys have
    // to be present as strings, whether or not the name is acceptable.
    void filePayloadWithoutStringsIsRefused()
    {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, RemoteFilePayload::sanitized(Json{{"path", "p"}, {"name", "n"}}));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 RemoteFilePayload::sanitized(Json{{"path", 1}, {"name", "n"}, {"bytes", ""}}));
    }

    // The outcomes are a parsed head, no value while the closing blank line is still to come, and
    // an exception for a complete head that makes no sense.
    void requestHead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("path"); // empty: incomplete; "!": malformed
        QTest::addColumn<bool>("upgrade");
        QTest::newRow("root") << QByteArray("GET / HTTP/1.1\r\nHost: a\r\n\r\n") << QStringLiteral("/") << false;
        // The header name matches in any case, and the value matches in any case with the spaces
        // around it ignored, so "upgrade:  WebSocket " counts.
        QTest::newRow("root upgrade") << QByteArray("GET / HTTP/1.1\r\nupgrade:  WebSocket \r\nConnection: Upgrade\r\n\r\n")
                                      << QStringLiteral("/") << true;
        // The headers end at the first blank line. The Upgrade line after it belongs to the body
        // and must not turn this into a WebSocket request.
        QTest::newRow("upgrade in the body only") << QByteArray("POST / HTTP/1.1\r\nHost: a\r\n\r\nUpgrade: websocket\r\n\r\n")
                                                  << QStringLiteral("/") << false;
        QTest::newRow("root with query") << QByteArray("GET /?x=1 HTTP/1.1\r\n\r\n") << QStringLiteral("/") << false;
        // Cutting the query off "?x" leaves nothing, and an empty path is read as "/".
        QTest::newRow("empty path") << QByteArray("GET ?x HTTP/1.1\r\n\r\n") << QStringLiteral("/") << false;
        QTest::newRow("other") << QByteArray("GET /favicon.ico HTTP/1.1\r\n\r\n") << QStringLiteral("/favicon.ico")
                               << false;
        // The last header line is complete but the blank line is missing, so this is unfinished
        // rather than wrong, and a caller can collect more bytes and parse again.
        QTest::newRow("incomplete") << QByteArray("GET / HTTP/1.1\r\nHost: a\r\n") << QString() << false;
        QTest::newRow("malformed") << QByteArray("HELLO\r\n\r\n") << QStringLiteral("!") << false;
    }
    void requestHead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, path);
        QFETCH(bool, upgrade);
        if (path == QLatin1String("!")) {
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, HttpRequestHead::parse(bytes));
            return;
        }
        const std::optional<HttpRequestHead> head = HttpRequestHead::parse(bytes);
        QCOMPARE(head.has_value(), !path.isEmpty());
        if (head) {
            QCOMPARE(head->path, path);
            QCOMPARE(head->upgradeToWebSocket, upgrade);
        }
    }

    // The three flags of the sample interfaces stand for up, loopback and Wi-Fi, in that order.
    // Both lookups take the list as an argument, so the result does not depend on the machine's
    // own network.
    void hostAddressPrefersWifiThenAnyUpInterface()
    {
        using Interface = HostAddressLookup::Interface;
        const Interface loopback{QStringLiteral("lo"), true, true, false, {QStringLiteral("127.0.0.1")}};
        const Interface cableDown{QStringLiteral("eth1"), false, false, false, {QStringLiteral("10.0.0.9")}};
        const Interface cable{QStringLiteral("eth0"), true, false, false, {QStringLiteral("192.168.1.20")}};
        const Interface wifi{QStringLiteral("wlan0"), true, false, true, {QStringLiteral("192.168.1.30")}};
        const Interface wifiNoAddress{QStringLiteral("wlan1"), true, false, true, {}};
        // A Wi-Fi interface without an address is passed over and does not end the search: wlan1
        // comes first, yet the answer is that of wlan0.
        QCOMPARE(HostAddressLookup::wifiAddress({loopback, cable, wifiNoAddress, wifi}), QStringLiteral("192.168.1.30"));
        QCOMPARE(HostAddressLookup::wifiAddress({loopback, cable}), QString());
        // The search goes past the loopback interface and past eth1, which has an address but is
        // down, and stops at eth0.
        QCOMPARE(HostAddressLookup::wiredAddress({loopback, cableDown, cable, wifi}), QStringLiteral("192.168.1.20"));
        QCOMPARE(HostAddressLookup::wiredAddress({loopback, cableDown}), QString());
    }

    void netshAddressesAreParsed()
    {
        const QString output = QStringLiteral(
            "\r\nConfiguration for interface \"Ethernet\"\r\n    DHCP enabled:                         Yes\r\n"
            "    IP Address:                           192.168.1.20\r\n    Subnet Prefix:                        "
            "192.168.1.0/24 (mask 255.255.255.0)\r\n\r\nConfiguration for interface \"Loopback Pseudo-Interface 1\"\r\n"
            "    IP Address:                           127.0.0.1\r\n\r\nConfiguration for interface \"Wi-Fi\"\r\n"
            "    IP Address:                           10.0.0.7\r\n");
        QCOMPARE(NetshAddressLookup::parseAddresses(output),
                 QStringList({QStringLiteral("192.168.1.20"), QStringLiteral("10.0.0.7")}));
    }

    // The chooser is asked only when more than one address is left after the loopback one is
    // dropped. With none or one there is nothing to choose.
    void netshLookUp_data()
    {
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("asked");
        QTest::newRow("only loopback") << QByteArray("IP Address: 127.0.0.1\n") << QByteArray() << QString() << QString()
                                       << false;
        QTest::newRow("one") << QByteArray("IP Address: 10.0.0.7\n") << QByteArray() << QStringLiteral("10.0.0.7")
                             << QString() << false;
        QTest::newRow("two") << QByteArray("IP Address: 10.0.0.7\nIP Address: 10.0.0.8\n") << QByteArray()
                             << QStringLiteral("10.0.0.8") << QString() << true;
        // Text on standard error outweighs a usable address on standard output: the address stays
        // empty, the error text is passed on, and the chooser is not asked.
        QTest::newRow("tool error") << QByteArray("IP Address: 10.0.0.7\n") << QByteArray("denied") << QString()
                                    << QStringLiteral("Unexpected: getId Windows proc: denied") << false;
    }
    void netshLookUp()
    {
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QFETCH(QString, address);
        QFETCH(QString, error);
        QFETCH(bool, asked);
        bool chooserAsked = false;
        // A lambda coroutine reads its captures from the lambda object, not from its own frame.
        // The runner and the chooser must therefore outlive the task, which they do because
        // waitFor returns before they go out of scope.
        const auto runner = [out, err]() -> QCoro::Task<NetshAddressLookup::Output> {
            co_return NetshAddressLookup::Output{out, err};
        };
        const auto chooser = [&chooserAsked](QStringList addresses) -> QCoro::Task<QString> {
            chooserAsked = true;
            co_return addresses.last();
        };
        const auto [found, failure] = QCoro::waitFor(NetshAddressLookup::lookUp(runner, chooser));
        QCOMPARE(found, address);
        QCOMPARE(failure.value_or(QString()), error);
        QCOMPARE(chooserAsked, asked);
    }

    // The first address sits behind the confirm button and the second is custom action 0.
    // Dismissing the dialog gives an empty address.
    void addressDialogOffersEveryAddress_data()
    {
        QTest::addColumn<int>("answer"); // -1 confirm, -2 dismiss, else custom action index
        QTest::addColumn<QString>("chosen");
        QTest::newRow("confirm") << -1 << QStringLiteral("10.0.0.7");
        QTest::newRow("second") << 0 << QStringLiteral("10.0.0.8");
        QTest::newRow("dismiss") << -2 << QString();
    }
    void addressDialogOffersEveryAddress()
    {
        QFETCH(int, answer);
        QFETCH(QString, chosen);
        ScriptedDialogPort dialogs;
        // The answer is queued before the dialog opens, because waitFor does not return until the
        // dialog has been answered.
        dialogs.answers.append(answer == -1   ? ScriptedDialogPort::pressConfirm()
                               : answer == -2 ? ScriptedDialogPort::dismiss()
                                              : ScriptedDialogPort::pressAction(answer));
        MiscHelper::setDialogPort(&dialogs);
        const QString result = QCoro::waitFor(
            NetshAddressLookup::chooseInDialog({QStringLiteral("10.0.0.7"), QStringLiteral("10.0.0.8")}));
        // The port is a local object, so the global pointer is cleared before the checks. A
        // failing QCOMPARE returns at once and would otherwise leave later tests with a dangling
        // pointer.
        MiscHelper::setDialogPort(nullptr);
        QCOMPARE(result, chosen);
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown.first().title, QStringLiteral("Choose your IP Address"));
        QVERIFY(dialogs.shown.first().buttons.contains(QStringLiteral("OK")));
        QVERIFY(dialogs.shown.first().buttons.contains(QStringLiteral("10.0.0.8")));
    }
};

KESTROVA_CORE_TEST_MAIN(TestRemoteProtocol)
#include "tst_remoteprotocol.moc"
