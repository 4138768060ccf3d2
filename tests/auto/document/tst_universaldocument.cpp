/*
 * Checks the in-memory document and its JSON form: building it on top of settings, adding and
 * removing scripts, writing it out and reading it back. Most cases build a document through its
 * public calls, dump it to text and compare that text, or the document parsed from it, with what
 * went in. The chain of property levels is checked along the way, from script to document to
 * settings. Bad input has to end in a std::runtime_error, whose message the tests compare.
 */
#include "kestrovatest.h"

#include "document/deltacodec.h"
#include "document/universaldocument.h"

#include <QTextCursor>
#include <QUuid>

using namespace kestrova;

// QTest carries column values through the meta-type system, so the column types of the active
// index table are declared here, at global scope.
Q_DECLARE_METATYPE(kestrova::Json)
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// JSON written with single quotes, so the fixtures need no escaping.
QString q(const char *json)
{
    // 0x27 is the apostrophe and 0x22 the double quote. Each apostrophe is swapped, so a fixture
    // cannot contain one as text.
    return QString::fromUtf8(json).replace(QChar(0x27), QChar(0x22));
}

// Returns the message of a std::runtime_error thrown by the action, or an empty string if it
// returned normally. Exceptions of other types pass through to the test.
QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::runtime_error &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

} // namespace

class TestUniversalDocument : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void emptyDocumentJson()
    {
        const auto settings = Properties::settingsDefaults();
        const UniversalDocument document = UniversalDocument::empty(settings);
        QCOMPARE(document.properties()->parent(), settings);
        const Json json = document.toJson();
        const std::string text = dumpJson(json);
        // The start and the end of the text are compared literally, which also fixes the key order
        // there. The settings level is nested inside the document's, and its null parent ends the
        // chain.
        QVERIFY(text.starts_with(q("{'properties':{'levelName':'Document','parent':{'levelName':'Settings','parent':null,'editorFontName':'Roboto',").toStdString()));
        QVERIFY(text.ends_with(q(",'prompterInitialScrollPaused':null},'scripts':[],'activeScriptIndex':null}").toStdString()));
        // The two extra keys are levelName and parent; the rest are the properties themselves.
        QCOMPARE(json["properties"].size(), size_t(2 + Properties::propertyCount));
        // A fresh document sets nothing of its own: each property is written as null, while the
        // nested settings level holds actual values such as the font name.
        for (const QString &key : Properties::keys())
            QVERIFY(json["properties"][key.toStdString()].is_null());
    }

    // The expected number is one more than the count of names beginning with "MyScript", not the
    // first free number. MyScript1 and MyScript3 are two matches, giving MyScript3 again;
    // MyScriptX is one match, giving MyScript2. The comparison is case-sensitive, so myscript9
    // does not count.
    void generatesScriptNames_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QStringList() << "MyScript1";
        QTest::newRow("others") << QStringList({"Intro", "myscript9"}) << "MyScript1";
        QTest::newRow("gap repeats") << QStringList({"MyScript1", "MyScript3"}) << "MyScript3";
        QTest::newRow("prefix counts") << QStringList({"MyScriptX", "Intro"}) << "MyScript2";
    }

    void generatesScriptNames()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, expected);
        UniversalDocument document = UniversalDocument::empty(Properties::settingsDefaults());
        for (const QString &name : names)
            document.addScript(std::nullopt, name);
        // Asked before adding, because the added script's own name would raise the count.
        QCOMPARE(document.generateScriptName(), expected);
        QCOMPARE(document.addScript().name(), expected);
    }

    void addsAndRemovesScripts()
    {
        UniversalDocument document = UniversalDocument::empty(Properties::settingsDefaults());
        UniversalScript &first = document.addScript(q("[{'insert':'Hello\\n'}]"), QStringLiteral("One"));
        // The reference to the first script is used again after this call, so adding a script must
        // not move the ones already there.
        UniversalScript &second = document.addScript();
        QCOMPARE(first.plainText(), QStringLiteral("Hello\n"));
        QCOMPARE(second.plainText(), QStringLiteral("\n"));
        QCOMPARE(second.properties()->levelName(), QStringLiteral("Script"));
        QCOMPARE(second.properties()->parent(), document.properties());
        QCOMPARE(QUuid::fromString(first.id()).version(), QUuid::Random);
        QVERIFY(first.id() != second.id());
        // Adding scripts does not select one; the active index stays unset until it is set
        // explicitly.
        QCOMPARE(document.activeScriptIndex(), std::nullopt);

        // Kept so that the script that moves down to index 0 can be recognised after the removal.
        const QString secondId = second.id();
        document.removeScript(0);
        QCOMPARE(document.scriptCount(), 1);
        QCOMPARE(document.script(0).id(), secondId);
        // Index 1 was valid a moment ago; with one script left it has to throw.
        QVERIFY(!errorOf([&] { document.removeScript(1); }).isEmpty());
        // Content without operations is refused, and the count below shows that the failed call
        // leaves no half-added script behind.
        QVERIFY(errorOf([&] { document.addScript(QStringLiteral("[]")); }).contains(QStringLiteral("no operations")));
        QCOMPARE(document.scriptCount(), 1);
    }

    void nativeFileRoundTrip()
    {
        UniversalDocument document = UniversalDocument::empty(Properties::settingsDefaults());
        document.properties()->setPrompterFontSize(80.0);
        // The content covers inline formatting, an embedded object and a line attribute on a
        // newline. The bookmark's value is a string that itself holds JSON, so its quotes carry a
        // second layer of escaping.
        UniversalScript &script = document.addScript(
            q("[{'insert':'Bold','attributes':{'bold':true}},{'insert':' text\\n'},{'insert':{'bookmark':'{\\\"label\\\":\\\"A\\\",\\\"shortcutCommand\\\":null}'}},{'insert':'\\nend'},{'insert':'\\n','attributes':{'align':'center'}}]"));
        script.properties()->setPrompterShowCueMarker(true);
        document.addScript(std::nullopt, QStringLiteral("Zweites Skript"));
        document.setActiveScriptIndex(1);

        const std::string written = dumpJson(document.toJson());
        const UniversalDocument read = UniversalDocument::fromJson(parseJson(written));
        QCOMPARE(dumpJson(read.toJson()), written);
        QCOMPARE(read.activeScriptIndex(), std::optional<int64_t>(1));

        // Every script hangs under the document's own level, so a change there reaches it.
        const auto &level = read.script(0).properties();
        QCOMPARE(level->parent(), read.properties());
        QCOMPARE(level->prompterFontSize().value, 80.0);
        // The script sets no size itself, so it reports the document's 80 together with the name
        // of the level that supplied it.
        QCOMPARE(level->prompterFontSize().source, std::optional<QString>(QStringLiteral("Document")));
        read.properties()->setPrompterFontSize(90.0);
        QCOMPARE(read.script(1).properties()->prompterFontSize().value, 90.0);
        // The texts matched although the ids differ, so ids are not written to the file and cannot
        // identify a script across a save and a load.
        QVERIFY(read.script(0).id() != script.id());
    }

    void editsAreWritten()
    {
        UniversalDocument document = UniversalDocument::empty(Properties::settingsDefaults());
        UniversalScript &script = document.addScript(q("[{'insert':'Hello\\n'}]"));
        QTextCursor cursor(script.document());
        // Position 5 lies right after "Hello", before the line end. The inserted text has to join
        // the same insert operation instead of starting a second one.
        cursor.setPosition(5);
        cursor.insertText(QStringLiteral(" World"));
        QCOMPARE(dumpJson(script.toJson()["document"]), q("[{'insert':'Hello World\\n'}]").toStdString());
    }

    // Any integer is read and written back as it stands; only one naming a
    // script is in range.
    void keepsAnyActiveScriptIndex_data()
    {
        QTest::addColumn<Json>("stored");
        QTest::addColumn<std::optional<int>>("inRange");
        QTest::newRow("null") << Json(nullptr) << std::optional<int>();
        QTest::newRow("first") << Json(0) << std::optional<int>(0);
        QTest::newRow("last") << Json(1) << std::optional<int>(1);
        QTest::newRow("one past the last") << Json(2) << std::optional<int>();
        QTest::newRow("seven") << Json(7) << std::optional<int>();
        QTest::newRow("minus one") << Json(-1) << std::optional<int>();
        QTest::newRow("2^32, an int would wrap to 0") << Json(int64_t(1) << 32) << std::optional<int>();
        QTest::newRow("largest") << Json(INT64_MAX) << std::optional<int>();
        QTest::newRow("smallest") << Json(INT64_MIN) << std::optional<int>();
    }

    void keepsAnyActiveScriptIndex()
    {
        QFETCH(Json, stored);
        QFETCH(std::optional<int>, inRange);
        UniversalDocument document = UniversalDocument::empty(Properties::settingsDefaults());
        document.addScript(q("[{'insert':'One\\n'}]"));
        document.addScript(q("[{'insert':'Two\\n'}]"));
        Json json = document.toJson();
        // Patched into the JSON instead of going through the setter, so that reading alone decides
        // what happens to the value.
        json["activeScriptIndex"] = stored;
        const std::string text = dumpJson(json);

        UniversalDocument read = UniversalDocument::fromJsonText(text);
        QCOMPARE(read.scriptCount(), 2);
        // Only null means "no index"; an out-of-range number still counts as a value.
        QCOMPARE(read.activeScriptIndex().has_value(), !stored.is_null());
        if (!stored.is_null())
            QCOMPARE(*read.activeScriptIndex(), stored.get<int64_t>());
        // With two scripts only 0 and 1 are in range, so 2, 7 and -1 give an empty result here
        // although the stored number is kept.
        QCOMPARE(read.activeScriptIndexInRange(), inRange);
        QCOMPARE(dumpJson(read.toJson()), text);
        read.close();
        document.close();
    }

    // Each row breaks one thing and names a fragment the message must contain, so the error points
    // at the offending field.
    void refusesMalformedDocuments_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("message");
        const QString properties = q("'properties':{'levelName':'Document'}");
        const QString script = q("{'name':'A','properties':{'levelName':'Script'},'document':[{'insert':'\\n'}]}");
        QTest::newRow("not an object") << "[]" << "not a JSON object";
        QTest::newRow("no properties") << q("{'scripts':[]}") << "properties";
        QTest::newRow("scripts not an array") << "{" + properties + q(",'scripts':{}}") << "scripts";
        QTest::newRow("script without name") << "{" + properties + q(",'scripts':[{'properties':{'levelName':'Script'},'document':[]}]}")
                                             << "name";
        QTest::newRow("document not an array")
            << "{" + properties + q(",'scripts':[{'name':'A','properties':{'levelName':'Script'},'document':'x'}]}") << "document";
        QTest::newRow("content refused")
            << "{" + properties + q(",'scripts':[{'name':'A','properties':{'levelName':'Script'},'document':[{'delete':1}]}]}") << "delete";
        QTest::newRow("active index not integer") << "{" + properties + q(",'scripts':[],'activeScriptIndex':'0'}")
                                                  << "activeScriptIndex";
        // The document has one script, so index 0 would be in range; the value is refused purely
        // because 0.0 is a real number.
        QTest::newRow("active index a real") << "{" + properties + q(",'scripts':[") + script + q("],'activeScriptIndex':0.0}")
                                             << "activeScriptIndex";
        // This number is 2^63, one more than the largest signed 64-bit integer.
        QTest::newRow("active index beyond 64 bits")
            << "{" + properties + q(",'scripts':[],'activeScriptIndex':9223372036854775808}") << "activeScriptIndex";
    }

    void refusesMalformedDocuments()
    {
        QFETCH(QString, json);
        QFETCH(QString, message);
        const QString error = errorOf([&] { UniversalDocument::fromJson(parseJson(json)); });
        // Both openings are accepted; the check after it is the one that ties the message to the
        // broken field.
        QVERIFY2(error.startsWith(QStringLiteral("Unexpected")) || error.startsWith(QStringLiteral("Unsupported")), qPrintable(error));
        QVERIFY2(error.contains(message), qPrintable(error));
    }
};

KESTROVA_CORE_TEST_MAIN(TestUniversalDocument)
#include "tst_universaldocument.moc"
