/*
 * Checks how command records turn into JSON text and back, and how they compare. Most tests go
 * through two helpers: read() parses text into a BaseCommand and write() gives a command's text.
 * The tables separate what is tolerated, such as unknown enumeration names, letter case and a
 * missing panel parameter, from what is refused with an exact message, such as missing keys and
 * wrong types. The last tests cover equality, hashing and ordering, on which the use of records as
 * container keys depends. The tests share no state and may run in any order.
 */
#include "kestrovatest.h"

#include "command/clienteventcommand.h"
#include "command/clientrequestchangescriptcommand.h"
#include "command/clientrequestsetupcommand.h"
#include "command/gestureinputcommand.h"
#include "command/keyboardinputcommand.h"
#include "command/logicalkeys.h"
#include "command/mediainputcommand.h"
#include "command/panelinputcommand.h"
#include "command/servereventcommand.h"
#include "command/serverresponsechangescriptcommand.h"
#include "command/serverresponsedimensioncommand.h"

#include <map>
#include <stdexcept>
#include <unordered_map>

using namespace kestrova;

namespace kestrova {

// QCOMPARE finds this overload through the argument's namespace and prints both commands as JSON
// when they differ. QtTest frees the text with delete[], so it must come from qstrdup.
char *toString(const BaseCommand &command)
{
    return qstrdup(dumpJson(command.toJson()).c_str());
}

} // namespace kestrova

namespace {

// Throws std::runtime_error for a record it cannot accept, with the messages listed in
// rejectsBadRecords_data.
BaseCommand read(const QString &text)
{
    return BaseCommand::fromJson(parseJson(text));
}

QString write(const BaseCommand &command)
{
    return dumpJsonQ(command.toJson());
}

} // namespace

class TestCommandRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Reading and writing gives the same text: key order, "type" first, reals with ".0".
    void jsonRoundTrip_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<CommandTypes>("type");
        // The key id 4294968068 is above 4294967295, the largest unsigned 32-bit number, so it
        // survives only in a wider field.
        QTest::newRow("keyboard") << R"({"type":"keyboardInput","logicalKeyId":4294968068,"control":false,"shift":true,"alt":false})"
                                  << CommandTypes::keyboardInput;
        QTest::newRow("gesture") << R"({"type":"gestureInput","gestureType":"scrollWheelDown"})" << CommandTypes::gestureInput;
        QTest::newRow("media") << R"({"type":"mediaInput","mediaEventType":"eventVolumeUp"})" << CommandTypes::mediaInput;
        QTest::newRow("panel") << R"({"type":"panelInput","prompterAction":"toScriptWithParameter","parameter":[2]})"
                               << CommandTypes::panelInput;
        // The document travels as a string that itself holds JSON, not as a nested object, so its
        // inner quotes must come back escaped just as they were.
        QTest::newRow("setup") << "{\"type\":\"clientRequestSetup\",\"universalDocument\":\"{\\\"scripts\\\":[]}\","
                                  "\"editorCursorOffset\":17,\"fullScreenMode\":\"fourByThree\"}"
                               << CommandTypes::clientRequestSetup;
        // A whole number in a real field keeps its ".0"; without it 1920.0 would come back as 1920
        // and the texts would differ.
        QTest::newRow("dimension") << R"({"type":"serverResponseDimension","deviceWidth":1920.0,"deviceHeight":1080.5})"
                                   << CommandTypes::serverResponseDimension;
        QTest::newRow("change script") << R"({"type":"clientRequestChangeScript","scriptIndex":3})"
                                       << CommandTypes::clientRequestChangeScript;
        // "b" stands before "a" on purpose: the nested result must keep its key order, not be
        // sorted. The integer 1, the real 2.5 and the null must keep their kinds too.
        QTest::newRow("change script result")
            << R"({"type":"serverResponseChangeScript","scriptIndex":1,"setupScriptResult":{"b":[1,2.5],"a":{"x":null}}})"
            << CommandTypes::serverResponseChangeScript;
        QTest::newRow("client event") << R"({"type":"clientEvent","clientEvent":"prompterReady"})" << CommandTypes::clientEvent;
        QTest::newRow("server event") << R"({"type":"serverEvent","serverEvent":"prompterManuallyClosed"})"
                                      << CommandTypes::serverEvent;
        // Only a refusal carries a "reason"; the server event in the row above is written without
        // one.
        QTest::newRow("refusal") << R"({"type":"serverEvent","serverEvent":"prompterRefused","reason":"tooManyLines"})"
                                 << CommandTypes::serverEvent;
    }
    void jsonRoundTrip()
    {
        QFETCH(QString, json);
        QFETCH(CommandTypes, type);
        const BaseCommand command = read(json);
        QCOMPARE(command.type(), type);
        QCOMPARE(write(command), json);
        // Compares the records themselves, so a field missing from the text but present in the
        // object would show here.
        QCOMPARE(read(write(command)), command);
    }

    void typedViewsCarryTheFields()
    {
        // Held by value as a BaseCommand, the record still keeps its kind and fields, and as<>()
        // gives them back. The integers 1920 and 1080 become reals and are written with ".0".
        const BaseCommand dimension = ServerResponseDimensionCommand(1920, 1080);
        QCOMPARE(write(dimension), QStringLiteral(R"({"type":"serverResponseDimension","deviceWidth":1920.0,"deviceHeight":1080.0})"));
        QCOMPARE(read(write(dimension)).as<ServerResponseDimensionCommand>()->deviceWidth(), 1920.0);
        // Asking for the wrong kind gives an empty result and does not throw.
        QVERIFY(!dimension.as<KeyboardInputCommand>());

        // The command that read() returns is a temporary, gone after this statement, while the
        // result is used below. What as<>() returns must therefore not point into it. The é also
        // checks that text outside ASCII survives both ways.
        const auto setup = read(write(ClientRequestSetupCommand(QStringLiteral("{\"é\":1}"), 5, QStringLiteral("no"))))
                               .as<ClientRequestSetupCommand>();
        QVERIFY(setup);
        QCOMPARE(setup->universalDocument(), QStringLiteral("{\"é\":1}"));
        QCOMPARE(setup->editorCursorOffset(), 5);
        QCOMPARE(setup->fullScreenMode(), QStringLiteral("no"));

        // Only shift is false, so swapping it with control or alt would be noticed.
        const auto key = read(write(KeyboardInputCommand(LogicalKeys::arrowUp, true, false, true))).as<KeyboardInputCommand>();
        QVERIFY(key);
        QCOMPARE(key->logicalKeyId(), LogicalKeys::arrowUp);
        QVERIFY(key->control() && !key->shift() && key->alt());

        const auto result = read(write(ServerResponseChangeScriptCommand(2, Json::object({{"lines", 4}}))))
                                .as<ServerResponseChangeScriptCommand>();
        QCOMPARE(result->scriptIndex(), 2);
        QCOMPARE(result->setupScriptResult(), Json::object({{"lines", 4}}));
    }

    // Text without the key reads as a null parameter and is written with an explicit null, so the
    // text changes here while the two records stay equal.
    void panelParameterIsOptional()
    {
        const BaseCommand command = read(QStringLiteral(R"({"type":"panelInput","prompterAction":"togglePause"})"));
        QCOMPARE(write(command), QStringLiteral(R"({"type":"panelInput","prompterAction":"togglePause","parameter":null})"));
        QVERIFY(command.as<PanelInputCommand>()->parameter().is_null());
        QCOMPARE(read(QStringLiteral(R"({"type":"panelInput","prompterAction":"togglePause","parameter":null})")), command);
    }

    // Each row pairs an accepted text with its normal written form. An unknown gesture becomes tap
    // and unknown media becomes eventPlayPause; the other enumerations fall back to "unknown".
    void enumerationNamesIgnoreCaseAndFallBack_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("written");
        QTest::newRow("unknown gesture is tap") << R"({"type":"gestureInput","gestureType":"pinch"})"
                                               << R"({"type":"gestureInput","gestureType":"tap"})";
        QTest::newRow("gesture in capitals") << R"({"type":"gestureInput","gestureType":"GESTUREUP"})"
                                             << R"({"type":"gestureInput","gestureType":"gestureUp"})";
        QTest::newRow("media in capitals") << R"({"type":"mediaInput","mediaEventType":"EVENTNEXT"})"
                                           << R"({"type":"mediaInput","mediaEventType":"eventNext"})";
        // An empty name counts as unknown too.
        QTest::newRow("unknown media is play/pause") << R"({"type":"mediaInput","mediaEventType":""})"
                                                     << R"({"type":"mediaInput","mediaEventType":"eventPlayPause"})";
        QTest::newRow("unknown action") << R"({"type":"panelInput","prompterAction":"jump","parameter":null})"
                                        << R"({"type":"panelInput","prompterAction":"unknown","parameter":null})";
        QTest::newRow("unknown client event") << R"({"type":"clientEvent","clientEvent":"x"})"
                                              << R"({"type":"clientEvent","clientEvent":"unknown"})";
        QTest::newRow("unknown server event") << R"({"type":"serverEvent","serverEvent":"x"})"
                                              << R"({"type":"serverEvent","serverEvent":"unknown"})";
        QTest::newRow("server event in mixed case") << R"({"type":"serverEvent","serverEvent":"PrompterScreenResized"})"
                                                    << R"({"type":"serverEvent","serverEvent":"prompterScreenResized"})";
        QTest::newRow("unknown reason") << R"({"type":"serverEvent","serverEvent":"prompterRefused","reason":"x"})"
                                        << R"({"type":"serverEvent","serverEvent":"prompterRefused","reason":"unknown"})";
        // A refusal always writes a reason, so a missing one turns into "unknown", just as an
        // unrecognised one does.
        QTest::newRow("no reason") << R"({"type":"serverEvent","serverEvent":"prompterRefused"})"
                                   << R"({"type":"serverEvent","serverEvent":"prompterRefused","reason":"unknown"})";
        // Once the event itself falls back to unknown, its reason is dropped, even though
        // "tooLarge" was given.
        QTest::newRow("newer event's reason") << R"({"type":"serverEvent","serverEvent":"x","reason":"tooLarge"})"
                                              << R"({"type":"serverEvent","serverEvent":"unknown"})";
        // The record's type ignores case as well, but unlike the names above an unknown type is an
        // error and has no fallback.
        QTest::newRow("type in capitals") << R"({"type":"CLIENTEVENT","clientEvent":"prompterReady"})"
                                          << R"({"type":"clientEvent","clientEvent":"prompterReady"})";
    }
    void enumerationNamesIgnoreCaseAndFallBack()
    {
        QFETCH(QString, json);
        QFETCH(QString, written);
        QCOMPARE(write(read(json)), written);
        // Both texts must also give equal records, which shows that the original spelling is not
        // kept inside.
        QCOMPARE(read(json), read(written));
    }

    // Messages are compared in full, so rewording one in the command classes means changing its
    // row here.
    void rejectsBadRecords_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("message");
        // An unknown type, a missing one, one that is not text and a record that is no object all
        // end in the same message.
        QTest::newRow("unknown type") << R"({"type":"something"})" << "unsupported CommandType";
        QTest::newRow("no type") << R"({"gestureType":"tap"})" << "unsupported CommandType";
        QTest::newRow("type not text") << R"({"type":1})" << "unsupported CommandType";
        QTest::newRow("not an object") << R"([1,2])" << "unsupported CommandType";
        // control, shift and alt are all missing, but only the first is reported: the check stops
        // at the first bad key.
        QTest::newRow("first bad key is named") << R"({"type":"keyboardInput","logicalKeyId":1})"
                                                << R"(Unexpected keyboardInput: "control" is missing)";
        QTest::newRow("missing alt") << R"({"type":"keyboardInput","logicalKeyId":32,"control":false,"shift":false})"
                                     << R"(Unexpected keyboardInput: "alt" is missing)";
        QTest::newRow("key id as text") << R"({"type":"keyboardInput","logicalKeyId":"32","control":false,"shift":false,"alt":false})"
                                        << R"(Unexpected keyboardInput: "logicalKeyId" must be an integer)";
        // Even 32.0 is refused for an integer field. The reverse is allowed:
        // widthIsAcceptedAsInteger reads 1920 into a real field.
        QTest::newRow("key id as real") << R"({"type":"keyboardInput","logicalKeyId":32.0,"control":false,"shift":false,"alt":false})"
                                        << R"(Unexpected keyboardInput: "logicalKeyId" must be an integer)";
        // 18446744073709551615 is 2^64 - 1: an integer, but beyond the signed 64-bit range. The
        // message is therefore about range, not about type.
        QTest::newRow("key id too large") << R"({"type":"keyboardInput","logicalKeyId":18446744073709551615,"control":false,"shift":false,"alt":false})"
                                          << R"(Unexpected keyboardInput: "logicalKeyId" is out of range)";
        // Numbers do not stand in for booleans, so 0 is not read as false.
        QTest::newRow("modifier as number") << R"({"type":"keyboardInput","logicalKeyId":32,"control":0,"shift":false,"alt":false})"
                                            << R"(Unexpected keyboardInput: "control" must be true or false)";
        // The fallback covers unknown text only; a value that is no string at all is an error.
        QTest::newRow("gesture null") << R"({"type":"gestureInput","gestureType":null})"
                                      << R"(Unexpected gestureInput: "gestureType" must be a string)";
        // A missing or null parameter is fine, but a bare 2 is not taken as the list [2].
        QTest::newRow("parameter not a list") << R"({"type":"panelInput","prompterAction":"toStart","parameter":2})"
                                              << R"(Unexpected panelInput: "parameter" must be an array or null)";
        QTest::newRow("missing action") << R"({"type":"panelInput","parameter":[1]})"
                                        << R"(Unexpected panelInput: "prompterAction" is missing)";
        QTest::newRow("cursor offset as text") << R"({"type":"clientRequestSetup","universalDocument":"","editorCursorOffset":"1","fullScreenMode":"no"})"
                                               << R"(Unexpected clientRequestSetup: "editorCursorOffset" must be an integer)";
        QTest::newRow("width as text") << R"({"type":"serverResponseDimension","deviceWidth":"1920","deviceHeight":1080.0})"
                                       << R"(Unexpected serverResponseDimension: "deviceWidth" must be a number)";
        // 4294967296 is 2^32. Cut to 32 bits it would become 0 and quietly choose the first
        // script, so it has to be refused.
        QTest::newRow("script index too large") << R"({"type":"clientRequestChangeScript","scriptIndex":4294967296})"
                                                << R"(Unexpected clientRequestChangeScript: "scriptIndex" is out of range)";
        // An empty array is refused as well; only an object will do.
        QTest::newRow("result not an object") << R"({"type":"serverResponseChangeScript","scriptIndex":0,"setupScriptResult":[]})"
                                              << R"(Unexpected serverResponseChangeScript: "setupScriptResult" must be a JSON object)";
        QTest::newRow("event missing") << R"({"type":"serverEvent"})" << R"(Unexpected serverEvent: "serverEvent" is missing)";
    }
    void rejectsBadRecords()
    {
        QFETCH(QString, json);
        QFETCH(QString, message);
        try {
            read(json);
            // Reached only if nothing was thrown. An exception of another type is not caught below
            // and so fails the test too.
            QFAIL("read succeeded");
        } catch (const std::runtime_error &error) {
            QCOMPARE(QString::fromUtf8(error.what()), message);
        }
    }

    void widthIsAcceptedAsInteger()
    {
        // The integers are stored as reals, so the record equals one built from 1920.0 and 1080.0.
        QCOMPARE(read(QStringLiteral(R"({"type":"serverResponseDimension","deviceWidth":1920,"deviceHeight":1080})")),
                 BaseCommand(ServerResponseDimensionCommand(1920.0, 1080.0)));
    }

    void equalityFollowsKindAndFields()
    {
        const KeyboardInputCommand space(LogicalKeys::space, false, false, false);
        QCOMPARE(BaseCommand(space), BaseCommand(KeyboardInputCommand(32, false, false, false)));
        // Equal records must have equal hashes, or the lookups in recordsServeAsMapKeys would
        // miss.
        QCOMPARE(space.hash(), KeyboardInputCommand(32, false, false, false).hash());
        QVERIFY(space != KeyboardInputCommand(32, false, true, false));

        // tap and eventPlayPause are the fallback values of their enumerations. The two records
        // must differ by kind, whatever their stored values are.
        const BaseCommand gesture = GestureInputCommand(InputGestureTypes::tap);
        const BaseCommand media = MediaInputCommand(MediaEventTypes::eventPlayPause);
        QVERIFY(gesture != media);
        const QList<BaseCommand> assignment{gesture};
        QVERIFY(!assignment.contains(media));
        // The argument is a newly built command, so contains() has to match by value and not by
        // identity.
        QVERIFY(assignment.contains(GestureInputCommand(InputGestureTypes::tap)));

        // Parameters are compared by content: two separate [2] lists are equal, while [3] and no
        // parameter at all both differ from [2].
        const BaseCommand toScript2 = PanelInputCommand(PrompterActions::toScriptWithParameter, Json::array({2}));
        QCOMPARE(toScript2, BaseCommand(PanelInputCommand(PrompterActions::toScriptWithParameter, Json::array({2}))));
        QVERIFY(toScript2 != PanelInputCommand(PrompterActions::toScriptWithParameter, Json::array({3})));
        QVERIFY(toScript2 != PanelInputCommand(PrompterActions::toScriptWithParameter));

        // Records of different kinds never compare equal.
        QVERIFY(BaseCommand(ClientRequestChangeScriptCommand(1)) != ClientEventCommand(ClientEvents::unknown));
    }

    void recordsServeAsMapKeys()
    {
        // Seven keys, some nearly alike: the first two differ only in shift and the two bookmark
        // commands only in 0 against 1. A hash or ordering that ignored such a field is put to the
        // test here.
        const QList<BaseCommand> keys{
            KeyboardInputCommand(LogicalKeys::arrowUp, false, false, false),
            KeyboardInputCommand(LogicalKeys::arrowUp, false, true, false),
            GestureInputCommand(InputGestureTypes::gestureUp),
            MediaInputCommand(MediaEventTypes::eventNext),
            PanelInputCommand(PrompterActions::toBookmarkWithParameter, Json::array({0})),
            PanelInputCommand(PrompterActions::toBookmarkWithParameter, Json::array({1})),
            ServerResponseDimensionCommand(1.5, 2.0),
        };
        // Each container needs something else from the record: QHash and unordered_map need a hash
        // and equality, while map needs a consistent order.
        QHash<BaseCommand, int> hash;
        std::unordered_map<BaseCommand, int> unordered;
        std::map<BaseCommand, int> ordered;
        for (int i = 0; i < keys.size(); ++i) {
            hash.insert(keys[i], i);
            unordered.emplace(keys[i], i);
            ordered.emplace(keys[i], i);
        }
        // Had two keys been taken as equal, a container would hold fewer than seven entries.
        QCOMPARE(hash.size(), keys.size());
        QCOMPARE(qsizetype(unordered.size()), keys.size());
        QCOMPARE(qsizetype(ordered.size()), keys.size());
        for (int i = 0; i < keys.size(); ++i) {
            // Look up with copies read back from JSON, not the inserted objects.
            const BaseCommand copy = BaseCommand::fromJson(keys[i].toJson());
            // -1 is no index in the list, so a failed lookup cannot pass for a hit. at() below
            // throws when the key is missing.
            QCOMPARE(hash.value(copy, -1), i);
            QCOMPARE(unordered.at(copy), i);
            QCOMPARE(ordered.at(copy), i);
        }
        // Uses control where a stored key has shift, so a match would mean that the two modifiers
        // are mixed up.
        QVERIFY(!hash.contains(KeyboardInputCommand(LogicalKeys::arrowUp, true, false, false)));
    }
};

KESTROVA_CORE_TEST_MAIN(TestCommandRecords)
#include "tst_commandrecords.moc"
