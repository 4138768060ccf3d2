#include "kestrovatest.h"

#include "formats/plaintexthelper.h"
#include "formats/rtfhelper.h"
#include "formatstestutil.h"

using namespace kestrova;

namespace {

const QString header = QStringLiteral("{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}\\f0\\pard\n");

QString readRtf(const QString &rtf)
{
    return contentText(RtfHelper::getDocumentData(rtf));
}

} // namespace

class TestRtfHelper : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void read_data()
    {
        QTest::addColumn<QString>("rtf");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("par") << "{\\rtf1 Hello\\par World}" << "Hello\nWorld";
        QTest::newRow("u skips one fallback") << "{\\rtf1 \\u8364?}" << "\u20AC";
        QTest::newRow("uc0 skips nothing") << "{\\rtf1 \\uc0\\u8364?}" << "\u20AC?";
        QTest::newRow("uc2 skips two") << "{\\rtf1 \\uc2\\u8364 abc}" << "\u20ACc";
        QTest::newRow("group restores uc") << "{\\rtf1 {\\uc0 x}\\u8364?}" << "x\u20AC";
        QTest::newRow("negative u and surrogate halves") << "{\\rtf1 \\u-10179?\\u-8704?}" << "\U0001F600";
        QTest::newRow("hex after u is a skipped fallback") << "{\\rtf1 \\u8364\\'80 x}" << "\u20AC x";
        QTest::newRow("hex is the code point") << "{\\rtf1 caf\\'E9}" << "caf\u00E9";
        QTest::newRow("ignorable destination") << "{\\rtf1 {\\*\\generator Foo 1.0;}Text}" << "Text";
        QTest::newRow("font and colour tables")
            << "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red255\\green0\\blue0;}After}" << "After";
        QTest::newRow("field result dropped")
            << "{\\rtf1 a{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt Link}}b}" << "ab";
        QTest::newRow("escaped symbols") << "{\\rtf1 \\{\\}\\\\ a\\~b}" << "{}\\ a b";
        QTest::newRow("backslash line break") << "{\\rtf1 a\\\nb\\\rc}" << "a\nb\nc";
        QTest::newRow("source line breaks are not text") << "{\\rtf1 a\r\nb\n\nc}" << "abc";
        QTest::newRow("special characters")
            << "{\\rtf1 \\tab\\emdash\\endash\\emspace\\enspace\\qmspace\\bullet\\lquote\\rquote\\ldblquote\\rdblquote"
               "\\line\\sect\\page}"
            << "\t\u2014\u2013\u2003\u2002\u2005\u2022\u2018\u2019\u201C\u201D\n\n\n\n\n";
        QTest::newRow("words compared as written") << "{\\rtf1 a\\PAR b}" << "ab";
        QTest::newRow("one space belongs to the word") << "{\\rtf1 \\b  two}" << " two";
        QTest::newRow("argument of at most 10 digits") << "{\\rtf1 \\fs123456789012}" << "12";
        QTest::newRow("minus without digits is text") << "{\\rtf1 \\li-x}" << "-x";
        QTest::newRow("raw UTF-8 accepted") << "{\\rtf1 Gr\u00FC\u00DFe \u65E5\u672C \U0001F600}"
                                            << "Gr\u00FC\u00DFe \u65E5\u672C \U0001F600";
        QTest::newRow("lone backslash at the end") << "a\\" << "a\\";
    }

    void read()
    {
        QFETCH(QString, rtf);
        QFETCH(QString, text);
        QCOMPARE(readRtf(rtf), text);
    }

    void readRefuses_data()
    {
        QTest::addColumn<QString>("rtf");
        QTest::addColumn<QString>("message");
        QTest::newRow("close without open") << "{\\rtf1 a}}" << "Unexpected \"}\" without an open group at offset 9";
        QTest::newRow("nesting too deep") << QString(RtfHelper::maxGroupDepth + 1, u'{')
                                          << "Unsupported RTF: groups nested deeper than 4096 levels";
    }

    void readRefuses()
    {
        QFETCH(QString, rtf);
        QFETCH(QString, message);
        try {
            RtfHelper::getDocumentData(rtf);
            QFAIL("no error");
        } catch (const std::runtime_error &error) {
            QVERIFY2(QString::fromUtf8(error.what()).startsWith(message), error.what());
        }
    }

    void readsMaximalNesting()
    {
        const QString rtf = QString(RtfHelper::maxGroupDepth, u'{') + u'x' + QString(RtfHelper::maxGroupDepth, u'}');
        QCOMPARE(readRtf(rtf), QStringLiteral("x"));
    }

    void write_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("rtf");
        QTest::newRow("no lines") << QStringList() << header + "}";
        QTest::newRow("empty script") << QStringList{""} << header + "\\par\n}";
        QTest::newRow("escapes") << QStringList{"a\\b{c}", "d"} << header + "a\\\\b\\{c\\}\\par\nd\\par\n}";
        QTest::newRow("non-ASCII as signed u with fallback")
            << QStringList{"caf\u00E9 \u20AC \uFFFC \U0001F600"}
            << header + "caf\\u233? \\u8364? \\u-4? \\u-10179?\\u-8704?\\par\n}";
    }

    void write()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, rtf);
        QCOMPARE(RtfHelper::writeDocumentData(lines), rtf);
    }

    void writeThenReadGivesTheLines()
    {
        const QStringList lines{"Grüße, café", "", "日本語のテキスト", "Привет\tмир", "\\{}?", "\U0001F600 end", " lead"};
        QCOMPARE(PlainTextHelper::splitLines(readRtf(RtfHelper::writeDocumentData(lines))), lines);
    }
};

KESTROVA_CORE_TEST_MAIN(TestRtfHelper)
#include "tst_rtfhelper.moc"
