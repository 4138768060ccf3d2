/*
 * Checks the JSON helpers at both ends: dumpJson() must write members in insertion order and keep
 * reals recognisable, and parseJson() must turn bad text into one short, readable error.
 */
#include "kestrovatest.h"

#include "common/json.h"

using namespace kestrova;

class TestJson : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keepsKeyOrderAndRealForm()
    {
        Json json;
        // A whole-number real keeps its ".0" in the output, so it is read back as a real and not
        // as an integer.
        json["zeta"] = 64.0;
        json["alpha"] = int64_t(0x100000301);
        json["text"] = "é";
        QCOMPARE(dumpJson(json), std::string(R"({"zeta":64.0,"alpha":4294968065,"text":"é"})"));
    }

    // One line that says what is wrong and where, however long or deep the text.
    void parseErrorIsReadable_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("names");
        QTest::newRow("bad literal") << QByteArray("{nope") << "line 1, column 3";
        QTest::newRow("second line") << QByteArray("{\n  \"a\": x}") << "line 2, column 8";
        QTest::newRow("empty") << QByteArray() << "unexpected end of input";
        QTest::newRow("unclosed long text") << "[\"" + QByteArray(100000, 'x') << "missing closing quote";
        QTest::newRow("deep") << QByteArray(200000, '[') << "nested deeper than 512 levels";
    }

    void parseErrorIsReadable()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, names);
        try {
            parseJson(text.toStdString());
            QFAIL("text accepted");
        } catch (const std::runtime_error &error) {
            const QString message = QString::fromUtf8(error.what());
            QVERIFY2(message.startsWith(QStringLiteral("Unexpected JSON text: ")), qPrintable(message));
            QVERIFY2(message.contains(names), qPrintable(message));
            QVERIFY2(!message.contains(u'\n'), qPrintable(message));
            // The limit keeps the 100000-character row from being copied into its own error
            // message.
            QVERIFY2(message.size() <= 300, qPrintable(message.left(400)));
        }
    }
};

KESTROVA_CORE_TEST_MAIN(TestJson)
#include "tst_json.moc"
