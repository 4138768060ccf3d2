/*
 * Compares JsonTextParser with Json::parse on valid text and checks that it throws on invalid
 * text. Both results are dumped to strings, so a difference in member order, repeated keys or
 * number form shows up. Nesting is tested on both sides of maxDepth.
 */
#include "kestrovatest.h"

#include "common/jsontextparser.h"

using namespace kestrova;

namespace {

// Builds an object of 40 members. When repeated is true the names wrap at 25, so k0 to k14 occur
// twice: k0 has the value 0 first and 25 later.
std::string manyKeys(bool repeated)
{
    std::string text = "{";
    for (int i = 0; i < 40; ++i)
        text += "\"k" + std::to_string(i % (repeated ? 25 : 40)) + "\":" + std::to_string(i) + ",";
    // Overwrites the comma after the last member, which would make the text invalid.
    text.back() = '}';
    return text;
}

// `depth` arrays, one inside the other.
QByteArray nested(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

} // namespace

class TestJsonTextParser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void matchesJsonParse_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("scalars") << QByteArray(R"([null,true,false,-3,18446744073709551615,64.0,"é\u0041"])");
        QTest::newRow("nested order") << QByteArray(R"({"z":{"b":[1,{"y":2,"x":[]}],"a":{}},"a":null})");
        QTest::newRow("repeated key") << QByteArray(R"({"a":1,"b":2,"a":3})");
        QTest::newRow("many keys") << QByteArray::fromStdString(manyKeys(false));
        QTest::newRow("many repeated keys") << QByteArray::fromStdString(manyKeys(true));
        // Exactly maxDepth levels must still parse; one more is refused in the table further down.
        QTest::newRow("nested to the limit") << nested(int(JsonTextParser::maxDepth));
    }

    void matchesJsonParse()
    {
        QFETCH(QByteArray, text);
        const std::string source = text.toStdString();
        QCOMPARE(dumpJson(JsonTextParser::parse(source)), dumpJson(Json::parse(source)));
    }

    void refusesBadText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("unclosed") << QByteArray(R"({"a":[1,2})");
        QTest::newRow("trailing") << QByteArray("[1] 2");
        // The byte 0xFF cannot occur in UTF-8.
        QTest::newRow("bad utf-8") << QByteArray("[\"\xff\"]");
        // 1e400 is beyond the largest double, about 1.8e308.
        QTest::newRow("number overflow") << QByteArray("[1e400]");
        QTest::newRow("nested beyond the limit") << nested(int(JsonTextParser::maxDepth) + 1);
        QTest::newRow("objects nested beyond the limit")
            << QByteArray("{\"a\":").repeated(int(JsonTextParser::maxDepth) + 1) + "1" + QByteArray(int(JsonTextParser::maxDepth) + 1, '}');
        // Must end in an exception too, not in an exhausted call stack.
        QTest::newRow("nested 200000 deep") << nested(200000);
    }

    void refusesBadText()
    {
        QFETCH(QByteArray, text);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, JsonTextParser::parse(text.toStdString()));
    }
};

KESTROVA_CORE_TEST_MAIN(TestJsonTextParser)
#include "tst_jsontextparser.moc"
