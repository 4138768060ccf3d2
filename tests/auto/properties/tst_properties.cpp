/*
 * Exercises property levels in which a value left unset is taken from the parent level. Several
 * tests build a Chain, change one level and read through the script, where a getter returns the
 * value with the name of the level it came from, or no name if the level holds it itself. Others
 * go through JSON, where each level is written with its parent nested inside, then read back or
 * refused. Refusals are std::runtime_error, whose text errorOf turns into a string to compare.
 */
#include "kestrovatest.h"

#include "properties/properties.h"

using namespace kestrova;

namespace {

// Compared as text, so key order and number form count: a real must be written as 16.0, not 16.
// Colours are unsigned 32-bit ARGB numbers, for example 4278190080 = 0xFF000000, opaque black, and
// 4294967295 = 0xFFFFFFFF, opaque white.
const char *const defaultSettingsJson =
    R"({"levelName":"Settings","parent":null,"editorFontName":"Roboto","editorFontSize":16.0,)"
    R"("editorDefaultTextColor":4278190080,"editorBackgroundColor":4294967295,"prompterFontName":"Roboto",)"
    R"("prompterFontSize":64.0,"prompterDefaultTextColor":4294967295,"prompterBackgroundColor":4278190080,)"
    R"("prompterHorizontalMargin":{"item1":0.0,"item2":100.0},"prompterFontHeight":0.0,)"
    R"("prompterShowCueMarker":false,"keyPrompterCueMarkerVerticalPosition":50.0,"keyPrompterCueMarkerSize":64.0,)"
    R"("keyPrompterCueMarkerImage":"Play Arrow","keyPrompterCueMarkerColor":4283215696,)"
    R"("keyPrompterProgressIndicatorType":"percentage","keyPrompterShowSpeedIndicator":true,)"
    R"("keyPrompterShowDirectionIndicator":true,"keyPrompterIndicatorOpacity":6,)"
    R"("keyPrompterReverseTextOnController":false,"keyPrompterReverseTextOnHost":true,)"
    R"("prompterInitialSpeedIndex":0,"prompterInitialScrollPaused":false})";

// Members are initialised in the order they are declared and each level takes the one above it as
// parent, so settings must stay before document and document before script.
struct Chain
{
    std::shared_ptr<Properties> settings = Properties::settingsDefaults();
    std::shared_ptr<Properties> document = std::make_shared<Properties>(Properties::levelDocument, settings);
    std::shared_ptr<Properties> script = std::make_shared<Properties>(Properties::levelScript, document);
};

// An empty result means that nothing was thrown. Only std::runtime_error is turned into text; an
// exception of another type passes through and fails the test.
QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::runtime_error &error) {
        return QString::fromStdString(error.what());
    }
    return {};
}

} // namespace

class TestProperties : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void settingsLevelWritesExactJson()
    {
        QCOMPARE(dumpJson(Properties::settingsDefaults()->toJson()), std::string(defaultSettingsJson));
    }

    void cascadeResolvesUpward()
    {
        Chain chain;
        auto size = chain.script->prompterFontSize();
        QCOMPARE(size.value, 64.0);
        QCOMPARE(size.source, std::optional<QString>(QStringLiteral("Settings")));

        chain.document->setPrompterFontSize(80.0);
        size = chain.script->prompterFontSize();
        QCOMPARE(size.value, 80.0);
        QCOMPARE(size.source, std::optional<QString>(QStringLiteral("Document")));

        // The script now holds 80.0 itself. The value equals the inherited one, yet the source
        // changes from "Document" to none, so an equal value still counts as set here.
        QCOMPARE(chain.script->setPrompterFontSize(80.0), std::optional<double>(80.0));
        size = chain.script->prompterFontSize();
        QCOMPARE(size.value, 80.0);
        QCOMPARE(size.source, std::nullopt);

        // Setting nullopt clears the level's own value instead of storing one, which lets the next
        // level up show through again: first the document's 80.0, then the default from Settings.
        chain.script->setPrompterFontSize(std::nullopt);
        QCOMPARE(chain.script->prompterFontSize().source, std::optional<QString>(QStringLiteral("Document")));
        chain.document->setPrompterFontSize(std::nullopt);
        QCOMPARE(chain.script->prompterFontSize().source, std::optional<QString>(QStringLiteral("Settings")));
    }

    void threeLevelJsonRoundTrip()
    {
        Chain chain;
        chain.document->setPrompterCueMarkerColor(QColor::fromRgba(0x80123456));
        chain.script->setPrompterHorizontalMargin(MarginPair(10.5, 90.0));
        chain.script->setPrompterIndicatorOpacity(3);
        const Json json = chain.script->toJson();
        QCOMPARE(json["parent"]["levelName"], "Document");
        QCOMPARE(json["parent"]["parent"]["levelName"], "Settings");
        QVERIFY(json["parent"]["parent"]["parent"].is_null());
        // The colour must stay unsigned: 0x80123456 is 2148676694, above the largest signed 32-bit
        // number, 2147483647, and would turn negative if it were narrowed to int.
        QCOMPARE(json["parent"]["keyPrompterCueMarkerColor"], 0x80123456u);

        const auto read = Properties::fromJson(json);
        QCOMPARE(dumpJson(read->toJson()), dumpJson(json));
        // Reading builds new parent levels from the nested JSON; it does not attach the result to
        // the chain that wrote it.
        QVERIFY(read->parent() && read->parent() != chain.document);
        QCOMPARE(read->parent()->parent()->levelName(), QStringLiteral("Settings"));
        QCOMPARE(read->prompterCueMarkerColor().value.rgba(), 0x80123456u);
        QCOMPARE(read->prompterCueMarkerColor().source, std::optional<QString>(QStringLiteral("Document")));
        QCOMPARE(read->prompterHorizontalMargin().value, MarginPair(10.5, 90.0));
        // A level with a parent gets no fills: "Document" left the indicators unset.
        QCOMPARE(read->parent()->ownValue(QStringLiteral("keyPrompterIndicatorOpacity")), std::nullopt);
    }

    // With no "parent" key the level is the top one, and opacity, progress type and the two show
    // flags are filled in as its own values, hence no source. Any other missing key stays unset,
    // and reading it throws because there is no level above to ask.
    void topLevelFillsOnlyTheFourIndicators()
    {
        const Json top = parseJson(std::string(R"({"levelName":"Settings","prompterFontSize":20})"));
        const auto level = Properties::fromJson(top);
        QCOMPARE(level->prompterIndicatorOpacity().value, 6);
        QCOMPARE(level->prompterIndicatorOpacity().source, std::nullopt);
        QCOMPARE(level->prompterProgressIndicatorType().value, QStringLiteral("percentage"));
        QCOMPARE(level->prompterShowSpeedIndicator().value, true);
        QCOMPARE(level->prompterShowDirectionIndicator().value, true);
        QCOMPARE(level->prompterFontSize().value, 20.0); // integer accepted for a real
        QCOMPARE(errorOf([&] { level->prompterCueMarkerSize(); }),
                 QStringLiteral("Unresolved value for property: keyPrompterCueMarkerSize"));
        QCOMPARE(dumpJson(level->toJson()["prompterFontSize"]), std::string("20.0"));
    }

    // Lookup goes by JSON key, not by accessor name: the value behind prompterCueMarkerSize() is
    // found only as "keyPrompterCueMarkerSize". Passing true and a value turns _getSetValue from a
    // read into a write.
    void nameLookup()
    {
        Chain chain;
        QCOMPARE(errorOf([&] { chain.script->_getSetValue(QStringLiteral("fontSize")); }),
                 QStringLiteral("Unexpected name: fontSize"));
        QCOMPARE(errorOf([&] { chain.script->_resolveValue(QStringLiteral("prompterCueMarkerSize")); }),
                 QStringLiteral("Unexpected name: prompterCueMarkerSize"));
        chain.script->_getSetValue(QStringLiteral("keyPrompterCueMarkerSize"), true, PropertyValue(32.0));
        QCOMPARE(chain.script->prompterCueMarkerSize().value, 32.0);
        const auto [value, source] = chain.script->_resolveValue(QStringLiteral("keyPrompterCueMarkerImage"));
        QCOMPARE(std::get<QString>(value), QStringLiteral("Play Arrow"));
        QCOMPARE(source, std::optional<QString>(QStringLiteral("Settings")));
        // The size is a real, so the int 3 is refused here although 32.0 was accepted above. JSON
        // input is more lenient and takes 20 for a real.
        QVERIFY(!errorOf([&] {
                     chain.script->_getSetValue(QStringLiteral("keyPrompterCueMarkerSize"), true, PropertyValue(3));
                 }).isEmpty());
    }

    // The copy takes resolved values. "Lato" is set on the source's Settings level, not on its
    // script, yet it ends up as the target script's own value, with no source.
    void sectionCopyTouchesOnlyPrompterDisplay()
    {
        Chain source;
        source.settings->setPrompterFontName(QStringLiteral("Lato"));
        source.settings->setPrompterReverseTextOnHost(false);
        Chain target;
        target.script->setSectionPrompterDisplayValues(*source.script);
        QCOMPARE(target.script->prompterFontName().value, QStringLiteral("Lato"));
        QCOMPARE(target.script->prompterFontName().source, std::nullopt);
        QCOMPARE(target.script->prompterReverseTextOnHost().value, false);
        QCOMPARE(target.script->editorFontName().source, std::optional<QString>(QStringLiteral("Settings")));
        QCOMPARE(target.script->prompterInitialSpeedIndex().source, std::optional<QString>(QStringLiteral("Settings")));
        // Counts the keys the script now holds itself. The 17 are the prompter display properties;
        // the four editor ones and the two initial scroll ones stay inherited. A property added to
        // that section changes this number.
        int set = 0;
        for (const QString &key : Properties::keys())
            set += target.script->ownValue(key).has_value();
        QCOMPARE(set, 17);
    }

    void badJsonIsRefused_data()
    {
        // Apart from the first two rows and the last, each row has a valid levelName, so the
        // refusal comes from the one value that is wrong.
        QTest::addColumn<QString>("json");
        QTest::newRow("no levelName") << R"({"prompterFontSize":1.0})";
        QTest::newRow("levelName not text") << R"({"levelName":3})";
        QTest::newRow("colour as text") << R"({"levelName":"S","editorBackgroundColor":"#ffffff"})";
        QTest::newRow("colour negative") << R"({"levelName":"S","editorBackgroundColor":-1})";
        // 4294967296 is 2^32, one more than the largest ARGB value, 0xFFFFFFFF.
        QTest::newRow("colour too big") << R"({"levelName":"S","editorBackgroundColor":4294967296})";
        QTest::newRow("pair without item1") << R"({"levelName":"S","prompterHorizontalMargin":{"item2":1.0}})";
        QTest::newRow("integer as real") << R"({"levelName":"S","keyPrompterIndicatorOpacity":6.5})";
        QTest::newRow("bool as integer") << R"({"levelName":"S","prompterShowCueMarker":1})";
        QTest::newRow("parent not object") << R"({"levelName":"S","parent":[]})";
        QTest::newRow("bad parent value") << R"({"levelName":"S","parent":{"levelName":"T","prompterFontName":1}})";
        QTest::newRow("null") << "null";
    }

    // Files hold the three levels "Settings", "Document" and "Script"; a longer
    // chain is refused rather than followed.
    void chainsAreAtMostThreeLevels_data()
    {
        QTest::addColumn<int>("levels");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("three") << 3 << true;
        QTest::newRow("four") << 4 << false;
        QTest::newRow("50000") << 50000 << false;
    }

    void chainsAreAtMostThreeLevels()
    {
        QFETCH(int, levels);
        QFETCH(bool, accepted);
        Json json = nullptr;
        // Builds from the top level down, each pass wrapping the previous object as the parent.
        // Three levels give L2 outermost, then L1, then L0, whose parent is null. Moving json
        // avoids copying the whole chain on each pass.
        for (int i = 0; i < levels; ++i)
            json = Json{{"levelName", "L" + std::to_string(i)}, {"parent", std::move(json)}};
        const QString error = errorOf([&] { Properties::fromJson(json); });
        if (accepted)
            QCOMPARE(error, QString());
        else
            QCOMPARE(error, QStringLiteral("Unexpected properties: a parent chain of more than 3 levels"));

        // The constructor keeps the same limit as fromJson: the script is already the third level,
        // so one below it would be the fourth.
        Chain chain;
        QCOMPARE(errorOf([&] { Properties below(QStringLiteral("Below"), chain.script); }),
                 QStringLiteral("Unexpected properties: a parent chain of more than 3 levels"));
    }

    void badJsonIsRefused()
    {
        // Only the start of the message is compared, so the wording after it may differ from row
        // to row.
        QFETCH(QString, json);
        QVERIFY(errorOf([&] { Properties::fromJson(parseJson(json)); }).startsWith(QStringLiteral("Unexpected")));
    }
};

KESTROVA_CORE_TEST_MAIN(TestProperties)
#include "tst_properties.moc"
