/*
 * Checks with data tables how PlainTextHelper cuts text into lines and how it wraps text into the
 * JSON content of a script.
 */
#include "kestrovatest.h"

#include "formats/plaintexthelper.h"

using namespace kestrova;

class TestPlainTextHelper : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void splitLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << "" << QStringList();
        // A terminator ends a line instead of separating two, so "\n" is one empty line while
        // empty text has none.
        QTest::newRow("empty script") << "\n" << QStringList{""};
        QTest::newRow("no final terminator") << "a\nb" << QStringList{"a", "b"};
        QTest::newRow("all terminators") << "a\r\nb\rc\nd\n" << QStringList{"a", "b", "c", "d"};
        // After "a\n" come "\n", "\r\n" and "\r", each ending an empty line. The pair counts once.
        QTest::newRow("empty lines kept") << "a\n\n\r\n\rb\n" << QStringList{"a", "", "", "", "b"};
        QTest::newRow("lf then cr is two breaks") << "\n\r" << QStringList{"", ""};
        QTest::newRow("bookmark line") << "a\n\uFFFC\nb\n" << QStringList{"a", "\uFFFC", "b"};
    }

    void splitLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(PlainTextHelper::splitLines(text), lines);
    }

    void contentFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("content");
        QTest::newRow("empty text gives the empty content") << "" << R"([{"insert":"\n"}])";
        QTest::newRow("text then closing line feed") << "Hello\nWorld" << R"([{"insert":"Hello\nWorld\n"}])";
        // Only the closing line feed is added. It is added even after a final "\r", which then
        // reads as a "\r\n" pair in the content.
        QTest::newRow("carriage returns kept") << "a\r\nb\rc\r" << R"([{"insert":"a\r\nb\rc\r\n"}])";
        QTest::newRow("non-ASCII kept") << "Grüße\t日本" << "[{\"insert\":\"Grüße\\t日本\\n\"}]";
    }

    void contentFromText()
    {
        QFETCH(QString, text);
        QFETCH(QString, content);
        QCOMPARE(PlainTextHelper::contentFromText(text), content);
    }
};

KESTROVA_CORE_TEST_MAIN(TestPlainTextHelper)
#include "tst_plaintexthelper.moc"
