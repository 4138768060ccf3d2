/*
 * Checks how the application settings are read from and written to JSON, mostly by comparing the
 * written text, so that key order and number format count as well as values. Reading follows three
 * rules: an absent or null entry takes its default, an unknown theme, mode or screen format name
 * falls back to the default, and a wrong type or an unknown action throws. Action assignments are
 * the exception to filling in, since a stored table is taken exactly as it stands. The tests share
 * no settings object; each builds its own from the defaults or from a JSON literal. The last test
 * checks that the title tables match the default assignments.
 */
#include "kestrovatest.h"

#include "command/gestureinputcommand.h"
#include "command/keyboardinputcommand.h"
#include "command/logicalkeys.h"
#include "i18n/apptranslations.h"
#include "settings/appsettings.h"

#include <stdexcept>

using namespace kestrova;

namespace {

// The default table, written compactly in its fixed order.
const char *const defaultAssignmentsJson =
    "{\"close\":[{\"type\":\"keyboardInput\",\"logicalKeyId\":4294967323,\"control\":false,\"shift\":false,\"alt\":false}],"
    "\"togglePause\":[{\"type\":\"keyboardInput\",\"logicalKeyId\":32,\"control\":false,\"shift\":false,\"alt\":false},"
    "{\"type\":\"gestureInput\",\"gestureType\":\"tap\"},{\"type\":\"mediaInput\",\"mediaEventType\":\"eventPlayPause\"}],"
    "\"scrollUp\":[{\"type\":\"keyboardInput\",\"logicalKeyId\":4294968068,\"control\":false,\"shift\":false,\"alt\":false},"
    "{\"type\":\"gestureInput\",\"gestureType\":\"gestureUp\"},{\"type\":\"gestureInput\",\"gestureType\":\"scrollWheelUp\"},"
    "{\"type\":\"mediaInput\",\"mediaEventType\":\"eventVolumeUp\"}],"
    "\"scrollDown\":[{\"type\":\"keyboardInput\",\"logicalKeyId\":4294968065,\"control\":false,\"shift\":false,\"alt\":false},"
    "{\"type\":\"gestureInput\",\"gestureType\":\"gestureDown\"},{\"type\":\"gestureInput\",\"gestureType\":\"scrollWheelDown\"},"
    "{\"type\":\"mediaInput\",\"mediaEventType\":\"eventVolumeDown\"}],"
    "\"skipUp\":[{\"type\":\"keyboardInput\",\"logicalKeyId\":4294968068,\"control\":false,\"shift\":true,\"alt\":false},"
    "{\"type\":\"mediaInput\",\"mediaEventType\":\"eventNext\"}],"
    "\"skipDown\":[{\"type\":\"keyboardInput\",\"logicalKeyId\":4294968065,\"control\":false,\"shift\":true,\"alt\":false},"
    "{\"type\":\"mediaInput\",\"mediaEventType\":\"eventPrevious\"}],"
    "\"toStart\":[{\"type\":\"keyboardInput\",\"logicalKeyId\":4294968068,\"control\":false,\"shift\":false,\"alt\":true}],"
    "\"toEnd\":[{\"type\":\"keyboardInput\",\"logicalKeyId\":4294968065,\"control\":false,\"shift\":false,\"alt\":true}],"
    "\"previousBookmark\":[{\"type\":\"keyboardInput\",\"logicalKeyId\":4294968066,\"control\":false,\"shift\":true,\"alt\":false}],"
    "\"nextBookmark\":[{\"type\":\"keyboardInput\",\"logicalKeyId\":4294968067,\"control\":false,\"shift\":true,\"alt\":false}],"
    "\"previousScript\":[{\"type\":\"keyboardInput\",\"logicalKeyId\":4294968066,\"control\":false,\"shift\":false,\"alt\":true}],"
    "\"nextScript\":[{\"type\":\"keyboardInput\",\"logicalKeyId\":4294968067,\"control\":false,\"shift\":false,\"alt\":true}]}";

// Returns the keys in the order Json iterates them, which has to be the order of insertion. With
// sorted keys "actionAssignments" would come before "themeName" and the order check would fail.
QStringList keysOf(const Json &json)
{
    QStringList keys;
    for (const auto &[key, value] : json.items())
        keys.append(fromStd(key));
    return keys;
}

// Reads without naming an edition, so the edition's default argument applies. Errors from parsing
// or reading pass through to the caller.
AppSettings read(const char *json)
{
    return AppSettings::fromJson(parseJson(std::string(json)));
}

} // namespace

class TestAppSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Fixes the stored format: a renamed, moved or missing key fails here even if reading and
    // writing still agree with each other.
    void defaultsWriteEveryKeyInOrder()
    {
        const Json json = AppSettings::defaults().toJson();
        QCOMPARE(keysOf(json),
                 QStringList({"themeName", "themeMode", "actionAssignments", "locale", "properties", "lastEnteredHostId",
                              "lastEditorScriptSlidePanelOpened", "lastPrompterMainSlidePanelOpened",
                              "lastPrompterLeftSlidePanelOpened", "lastPrompterRightSlidePanelOpened", "eulaAccepted",
                              "hideScrollingControlsWhenMinimized", "syncEditorCursorWithPrompter", "fullScreenMode",
                              "lastPrompterRemoteLayoutShown", "overridePrompterDisplay", "overridePrompterControl",
                              "prompterScreenName", "followVoice", "microphoneDevice"}));
        QCOMPARE(json["themeName"], Json("blue"));
        QCOMPARE(json["themeMode"], Json("light"));
        QCOMPARE(json["locale"], Json("en_US"));
        QCOMPARE(json["fullScreenMode"], Json("no"));
        // Compared as text, so the order of the actions, of the inputs within an action and of the
        // fields within an input must all match the literal.
        QCOMPARE(dumpJson(json["actionAssignments"]), std::string(defaultAssignmentsJson));
        QCOMPARE(json["properties"]["levelName"], Json("Settings"));
        QVERIFY(json["properties"]["parent"].is_null());
        QCOMPARE(dumpJson(json["properties"]), dumpJson(AppSettings::defaultProperties()->toJson()));
        // The key list above has shown that these entries exist, so null means that an unset value
        // is written as null and not left out.
        for (const char *key : {"lastEnteredHostId", "eulaAccepted", "lastPrompterRemoteLayoutShown", "overridePrompterControl",
                                 "prompterScreenName"})
            QVERIFY2(json[key].is_null(), key);
    }

    // A stored null means "not decided" and takes the edition's default: true for the remote
    // edition, unset otherwise. A stored false is a decision and must survive in the remote
    // edition too.
    void remoteEditionShowsRemoteLayout()
    {
        QCOMPARE(AppSettings::defaults(ProfileModes::remote).lastPrompterRemoteLayoutShown, std::optional<bool>(true));
        const Json stored = parseJson(std::string(R"({"lastPrompterRemoteLayoutShown":null})"));
        QCOMPARE(AppSettings::fromJson(stored, ProfileModes::remote).lastPrompterRemoteLayoutShown, std::optional<bool>(true));
        QCOMPARE(AppSettings::fromJson(stored).lastPrompterRemoteLayoutShown, std::nullopt);
        const Json hidden = parseJson(std::string(R"({"lastPrompterRemoteLayoutShown":false})"));
        QCOMPARE(AppSettings::fromJson(hidden, ProfileModes::remote).lastPrompterRemoteLayoutShown, std::optional<bool>(false));
    }

    // Compares the written text of both objects, which covers every stored field without listing
    // them.
    void emptyObjectReadsAsDefaults()
    {
        QCOMPARE(dumpJson(read("{}").toJson()), dumpJson(AppSettings::defaults().toJson()));
    }

    // Names match whatever their case, and unknown ones fall back without an error, so one bad
    // name does not make the rest of the settings unreadable. A value of the wrong type is
    // different: rejectsBadSettings() expects that to throw.
    void namesIgnoreCase()
    {
        const AppSettings settings =
            read(R"({"themeName":"RED","themeMode":"Dark","fullScreenMode":"SIXTEENBYNINE","locale":"id_ID"})");
        QCOMPARE(settings.themeName, AppThemeName::red);
        QCOMPARE(settings.themeMode, ThemeMode::dark);
        QCOMPARE(settings.fullScreenMode, FullScreenMode::sixteenByNine);
        // The text is split at the underscore: "id_ID" gives language "id" and country "ID".
        QCOMPARE(settings.locale, (AppLocale{QStringLiteral("id"), QStringLiteral("ID")}));

        const AppSettings unknown = read(R"({"themeName":"pink","themeMode":"dim","fullScreenMode":"huge","locale":"en"})");
        QCOMPARE(unknown.themeName, AppThemeName::blue);
        QCOMPARE(unknown.themeMode, ThemeMode::light);
        QCOMPARE(unknown.fullScreenMode, FullScreenMode::no);
        // A locale without a country is valid, not unknown. "en" keeps an empty country instead of
        // becoming the default "en_US", and it is written back without an underscore.
        QCOMPARE(unknown.locale, (AppLocale{QStringLiteral("en"), QString()}));
        QCOMPARE(unknown.toJson()["locale"], Json("en"));
    }

    // Properties stored before a key existed must still load. Taking the defaults and erasing one
    // key gives such an object, and the missing value then has to read as true.
    void olderPropertiesGetIndicatorDefaults()
    {
        Json properties = AppSettings::defaultProperties()->toJson();
        properties.erase("keyPrompterShowSpeedIndicator");
        Json stored = Json::object();
        stored["properties"] = properties;
        QCOMPARE(AppSettings::fromJson(stored).properties->prompterShowSpeedIndicator().value, true);
    }

    // A stored table replaces the default one as a whole: its order is kept, and actions it does
    // not name stay absent. Filling them in would bring back inputs the user has removed.
    void assignmentsKeepStoredOrderWithoutDefaults()
    {
        const AppSettings settings = read(
            R"({"actionAssignments":{"nextScript":[{"type":"gestureInput","gestureType":"tap"}],"Close":[],"TOGGLEPAUSE":[]}})");
        QList<PrompterActions> actions;
        for (const auto &[action, commands] : settings.actionAssignments)
            actions.append(action);
        QCOMPARE(actions, (QList<PrompterActions>{PrompterActions::nextScript, PrompterActions::close, PrompterActions::togglePause}));
        QCOMPARE(settings.actionAssignments.value(PrompterActions::nextScript),
                 QList<BaseCommand>{GestureInputCommand(InputGestureTypes::tap)});
        // value() returns an empty list for a missing action too, so contains() is needed to tell
        // "stored without inputs" from "not stored".
        QVERIFY(settings.actionAssignments.contains(PrompterActions::close));
        QVERIFY(settings.actionAssignments.value(PrompterActions::close).isEmpty());
        QVERIFY(!settings.actionAssignments.contains(PrompterActions::scrollUp));
        // Case is ignored on reading but not preserved: "Close" and "TOGGLEPAUSE" are written back
        // in their standard spelling, and the empty lists are kept.
        QCOMPARE(dumpJson(settings.toJson()["actionAssignments"]),
                 std::string(R"({"nextScript":[{"type":"gestureInput","gestureType":"tap"}],"close":[],"togglePause":[]})"));
    }

    // Each row holds one faulty input and the full message expected for it. The rows cover
    // different depths: the whole document, a top-level entry, an action's list, a single input
    // record and a single property.
    void rejectsBadSettings_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown action") << R"({"actionAssignments":{"jump":[]}})" << "Unsupported prompterAction: jump";
        QTest::newRow("inputs not a list") << R"({"actionAssignments":{"close":{}}})"
                                           << R"(Unexpected actionAssignments: "close" must be an array)";
        // "shift" and "alt" are missing here as well, but reading stops at the first missing
        // field, so the message names only "control".
        QTest::newRow("bad record") << R"({"actionAssignments":{"close":[{"type":"keyboardInput","logicalKeyId":1}]}})"
                                    << R"(Unexpected keyboardInput: "control" is missing)";
        QTest::newRow("unknown record kind") << R"({"actionAssignments":{"close":[{"type":"x"}]}})" << "unsupported CommandType";
        QTest::newRow("switch as text") << R"({"eulaAccepted":"yes"})"
                                        << R"(Unexpected appSettings: "eulaAccepted" must be true, false or null)";
        QTest::newRow("host id as number") << R"({"lastEnteredHostId":5})"
                                           << R"(Unexpected appSettings: "lastEnteredHostId" must be a string or null)";
        QTest::newRow("screen name as number") << R"({"prompterScreenName":2})"
                                               << R"(Unexpected appSettings: "prompterScreenName" must be a string or null)";
        QTest::newRow("theme as number") << R"({"themeName":1})" << R"(Unexpected appSettings: "themeName" must be a string or null)";
        QTest::newRow("assignments as list") << R"({"actionAssignments":[]})"
                                             << R"(Unexpected appSettings: "actionAssignments" must be a JSON object or null)";
        // Valid JSON whose top level is a string, so parsing succeeds and the settings reader has
        // to reject it.
        QTest::newRow("not an object") << R"("settings")" << "Unexpected appSettings: not a JSON object";
        QTest::newRow("bad property") << R"({"properties":{"levelName":"Settings","prompterFontSize":"big"}})"
                                      << "Unexpected value for property: prompterFontSize";
    }
    // The message is compared in full, because it must name the faulty entry. Only
    // std::runtime_error is caught; another exception type would escape and fail the test.
    void rejectsBadSettings()
    {
        QFETCH(QString, json);
        QFETCH(QString, message);
        try {
            AppSettings::fromJson(parseJson(json));
            // Reached only when nothing was thrown. Without it a reader that accepts bad input
            // would pass unnoticed.
            QFAIL("read succeeded");
        } catch (const std::runtime_error &error) {
            QCOMPARE(QString::fromUtf8(error.what()), message);
        }
    }

    // Writes changed settings, reads them back and writes them again; both texts must be equal. A
    // field that the reader ignored would return with its default and make the second text differ.
    void changedSettingsRoundTrip()
    {
        AppSettings settings = AppSettings::defaults();
        settings.themeName = AppThemeName::purple;
        settings.themeMode = ThemeMode::system;
        settings.locale = AppLocale{QStringLiteral("id"), QStringLiteral("ID")};
        settings.lastEnteredHostId = QStringLiteral("192.168.1.4:9060");
        settings.eulaAccepted = true;
        settings.syncEditorCursorWithPrompter = false;
        settings.fullScreenMode = FullScreenMode::fourByThree;
        settings.prompterScreenName = QStringLiteral("HDMI-1");
        settings.followVoice = true;
        settings.microphoneDevice = QStringLiteral("alsa_input.usb-mic");
        settings.properties->setPrompterFontSize(80.0);
        // "close" already has a default entry, so this replaces its inputs.
        settings.actionAssignments.insert(PrompterActions::close, {KeyboardInputCommand(LogicalKeys::f5, true, false, false)});
        const std::string written = dumpJson(settings.toJson());
        QCOMPARE(dumpJson(AppSettings::fromJson(parseJson(written)).toJson()), written);
        // The comparison above can't notice a value that the writer leaves out, since both texts
        // would then lack it. These two searches look for the values themselves, and the first
        // also requires the size to stay a decimal: 80.0, not 80.
        QVERIFY(written.find(R"("prompterFontSize":80.0)") != std::string::npos);
        QVERIFY(written.find(R"("prompterScreenName":"HDMI-1")") != std::string::npos);
    }

    // Checks the sizes of the title tables, some of their translations, and their agreement with
    // the default assignments.
    void titleTablesAreTranslated()
    {
        QCOMPARE(AppSettings::actionAssignmentTitleKeys().size(), 12);
        QCOMPARE(AppSettings::mediaInputTitleKeys().size(), 5);
        QCOMPARE(AppSettings::gestureInputTitleKeys().size(), 7);
        // The current locale is process-wide, so it is set here before the English titles are
        // compared.
        AppTranslations::setCurrentLocale(QStringLiteral("en"), QStringLiteral("US"));
        const auto actions = AppSettings::actionAssignmentTitles();
        QCOMPARE(actions.first(), std::make_pair(PrompterActions::close, QStringLiteral("Stop Prompter")));
        QCOMPARE(actions.last(), std::make_pair(PrompterActions::nextScript, QStringLiteral("Next Script")));
        QCOMPARE(AppSettings::mediaInputTitles().first().second, QStringLiteral("Play / Pause"));
        QCOMPARE(AppSettings::gestureInputTitles().last(),
                 std::make_pair(InputGestureTypes::scrollWheelDown, QStringLiteral("Scroll Wheel Down")));
        // Every action with a default entry has a title, in the same order.
        QList<PrompterActions> titled;
        // The two lists are built separately and compared in order, so an action added to only one
        // table, or placed differently in it, fails here.
        for (const auto &[action, key] : AppSettings::actionAssignmentTitleKeys())
            titled.append(action);
        QList<PrompterActions> assigned;
        for (const auto &[action, commands] : AppSettings::defaultActionAssignments())
            assigned.append(action);
        QCOMPARE(titled, assigned);
    }
};

// Uses the core variant of the test main, as these tests create no widgets.
KESTROVA_CORE_TEST_MAIN(TestAppSettings)
#include "tst_appsettings.moc"
