/*
 * Pins down how RtfHelper reads RTF into text and formatting, which input it refuses, and the
 * exact RTF it writes. Small hand-written snippets each isolate one rule of the reader, while
 * files from the test data directory hold longer documents with lists, notes, tables and links.
 * Text is compared through readRtf(), and formatting through markedContent(), which shows a
 * formatted run as its text and attributes in brackets. A last test feeds the writer's output back
 * to the reader.
 */
#include "kestrovatest.h"

#include "formats/plaintexthelper.h"
#include "formats/rtfhelper.h"
#include "formatstestutil.h"

using namespace kestrova;

namespace {

// The fixed start of the expected output. The group it opens is still open, so each expected
// string has to add the closing "}".
const QString header = QStringLiteral("{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}\\f0\\pard\n");

// Drops the formatting of the imported content and keeps its text, which is what the text tests
// compare.
QString readRtf(const QString &rtf)
{
    return contentPlainText(RtfHelper::getDocumentData(rtf));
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
        // The space only ends the control word. The two skipped characters are "a" and "b", which
        // leaves "c".
        QTest::newRow("uc2 skips two") << "{\\rtf1 \\uc2\\u8364 abc}" << "\u20ACc";
        QTest::newRow("group restores uc") << "{\\rtf1 {\\uc0 x}\\u8364?}" << "x\u20AC";
        // Values are signed 16-bit numbers: -10179 + 65536 is 0xD83D and -8704 + 65536 is 0xDE00,
        // which together form U+1F600. The fallback between the two halves must not part them.
        QTest::newRow("negative u and surrogate halves") << "{\\rtf1 \\u-10179?\\u-8704?}" << "\U0001F600";
        // The escape \'80 counts as a single fallback character, although it is four characters
        // long in the source.
        QTest::newRow("hex after u is a skipped fallback") << "{\\rtf1 \\u8364\\'80 x}" << "\u20AC x";
        QTest::newRow("hex is a byte of code page 1252 by default") << "{\\rtf1 caf\\'E9}" << "caf\u00E9";
        QTest::newRow("ignorable destination") << "{\\rtf1 {\\*\\generator Foo 1.0;}Text}" << "Text";
        QTest::newRow("font and colour tables")
            << "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red255\\green0\\blue0;}After}" << "After";
        QTest::newRow("field result kept, instruction not")
            << "{\\rtf1 a{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt Link}}b}" << "aLinkb";
        QTest::newRow("escaped symbols") << "{\\rtf1 \\{\\}\\\\ a\\~b}" << "{}\\ a b";
        QTest::newRow("backslash line break") << "{\\rtf1 a\\\nb\\\rc}" << "a\nb\nc";
        QTest::newRow("source line breaks are not text") << "{\\rtf1 a\r\nb\n\nc}" << "abc";
        // The three break words at the end give five line feeds together, so a break can stand for
        // more than one.
        QTest::newRow("special characters")
            << "{\\rtf1 \\tab\\emdash\\endash\\emspace\\enspace\\qmspace\\bullet\\lquote\\rquote\\ldblquote\\rdblquote"
               "\\line\\sect\\page}"
            << "\t\u2014\u2013\u2003\u2002\u2005\u2022\u2018\u2019\u201C\u201D\n\n\n\n\n";
        // Control words are case-sensitive: \PAR is not \par, and like other unknown words it
        // leaves no text.
        QTest::newRow("words compared as written") << "{\\rtf1 a\\PAR b}" << "ab";
        QTest::newRow("one space belongs to the word") << "{\\rtf1 \\b  two}" << " two";
        // The argument ends after 1234567890, so the remaining "12" is text.
        QTest::newRow("argument of at most 10 digits") << "{\\rtf1 \\fs123456789012}" << "12";
        QTest::newRow("minus without digits is text") << "{\\rtf1 \\li-x}" << "-x";
        QTest::newRow("raw UTF-8 accepted") << "{\\rtf1 Gr\u00FC\u00DFe \u65E5\u672C \U0001F600}"
                                            << "Gr\u00FC\u00DFe \u65E5\u672C \U0001F600";
        QTest::newRow("lone backslash at the end") << "a\\" << "a\\";
        QTest::newRow("hidden text left out") << "{\\rtf1 Shown {\\v secret }text\\v  gone\\v0 .}" << "Shown text.";
        QTest::newRow("plain ends hidden text") << "{\\rtf1 a\\v b\\plain c}" << "ac";
        // Each \cell ends a line and \row adds nothing, so a row with two cells gives two lines.
        QTest::newRow("table cells end their lines")
            << "{\\rtf1\\trowd\\cellx1\\cellx2 A\\cell B\\cell\\row After\\par}"
            << "A\nB\nAfter\n";
        // The \nonesttables groups repeat the breaks for readers without nested tables, so their
        // content is dropped. The empty line at the end comes from the outer \cell, which follows
        // a line already ended by \nestcell.
        QTest::newRow("nested table cells too")
            << "{\\rtf1\\intbl Outer\\par Deep A\\nestcell{\\nonesttables\\tab}Deep B\\nestcell"
               "{\\*\\nesttableprops\\trowd\\nestrow}{\\nonesttables\\par}\\cell\\row}"
            << "Outer\nDeep A\nDeep B\n\n";
        // The first space after \plain belongs to the word. The second would lead the label and is
        // trimmed off.
        QTest::newRow("list label kept") << "{\\rtf1{\\listtext\\pard\\plain  1.\\tab}Welcome\\par}" << "1.\tWelcome\n";
        // Byte B7 becomes a bullet because \f1 is a symbol font. The \pn group describes the same
        // bullet again and is ignored, so the label appears once.
        QTest::newRow("legacy list label in a symbol font")
            << "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}{\\pntext\\f1\\'B7\\tab}"
               "{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'B7}}Apples\\par}"
            << "\u2022\tApples\n";
        // 61623 is 0xF0B7, the symbol byte B7 moved into the private use area. It becomes U+2022
        // even with no font selected, and the \'3f is its fallback.
        QTest::newRow("private-use bullet") << "{\\rtf1 \\u61623\\'3f\\tab x}" << "\u2022\tx";
        QTest::newRow("wingdings text") << "{\\rtf1{\\fonttbl{\\f2\\fcharset2 Wingdings;}}{\\f2 \\'A7}{\\f2 l}}"
                                        << "\u25AA\u25CF";
        // Notes move behind the text after an empty line, in the order they occur. Footnotes count
        // 1, 2 and so on, \ftnalt makes an endnote with a roman numeral, and a note without \chftn
        // gets "*". A \par at the end of a note adds no empty line.
        QTest::newRow("footnotes and endnotes")
            << "{\\rtf1 Rivers{\\super\\chftn}{\\*\\footnote\\chftn\\~\\pard First.\\par More.\\par} and lakes"
               "{\\super\\chftn{\\footnote\\ftnalt\\chftn Late.}} end{\\footnote Own mark.}.\\par}"
            << "Rivers1 and lakesi end.\n\n1 First.\nMore.\ni Late.\n* Own mark.";
        QTest::newRow("Word code page") << "{\\rtf1\\ansi\\ansicpg1252 \\'93Hi\\'94 \\'96 it\\'92s \\'80 5}"
                                        << "\u201CHi\u201D \u2013 it\u2019s \u20AC 5";
        QTest::newRow("declared code page") << "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}" << "\u041F\u0440\u0438";
        // Charset 204 selects the Cyrillic code page, where byte E9 is U+0439. Outside the group
        // the document's code page 1252 applies again and gives U+00E9. The nested \panose group
        // must not disturb the font entry.
        QTest::newRow("font charset over the document's")
            << "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204{\\*\\panose 0}Arial Cyr;}}"
               "\\'e9 {\\f1 \\'e9}\\plain\\'e9}"
            << "\u00E9 \u0439\u00E9";
        // Charset 0 alone would make E1 an accented Latin letter; \cpg1253 wins and gives the
        // Greek alpha.
        QTest::newRow("font code page over its charset")
            << "{\\rtf1{\\fonttbl\\f0\\fcharset0\\cpg1253 Greek;}\\f0\\'e1}" << "\u03B1";
        // Bytes must be collected before they are decoded: 82 and A0 form one character. The
        // second byte may also be a plain letter, as in 83 followed by "T", which is byte 54.
        QTest::newRow("double-byte code page")
            << "{\\rtf1{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0\\'82\\'a0\\'83T}" << "\u3042\u30B5";
        QTest::newRow("unicode escape kept with a code page") << "{\\rtf1\\ansicpg1251\\u8364\\'88 x}" << "\u20AC x";
    }

    void read()
    {
        QFETCH(QString, rtf);
        QFETCH(QString, text);
        QCOMPARE(readRtf(rtf), text);
    }

    // The files lie in the test data directory. Expected labels such as "iv." and the restarted
    // "1." are text found in the import, and the note rows expect the layout with the notes at the
    // end.
    void readsWhatWritersWrite_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::newRow("LibreOffice lists")
            << "lists-libreoffice.rtf"
            << "1.\tWelcome\n2.\tOur guests\na.\tFirst guest\nb.\tSecond guest\n3.\tGoodbye\n"
               "\u2022\tApples\n\u2022\tPears\n\u2022\tGreen pears\niv.\tFour\nv.\tFive\n";
        QTest::newRow("pandoc lists") << "lists-pandoc.rtf"
                                      << "1.\tWelcome\n2.\tOur guests\na.\tFirst guest\nb.\tSecond guest\n3.\tGoodbye\n"
                                         "\u2022\tApples\n\u2022\tPears\n\u2013\tGreen pears\nRestart:\n1.\tOne again\n"
                                         "2.\tTwo again\n";
        QTest::newRow("LibreOffice notes") << "notes-libreoffice.rtf"
                                           << "Rivers1 and lakesi.\n\n1 A footnote.\ni An endnote.";
        QTest::newRow("pandoc notes")
            << "notes-pandoc.rtf"
            << "Tonight we talk1 about rivers.\nSecond paragraph2 ends here.\n\n1 First note.\n"
               "2 Second note in two paragraphs.\nReally.";
        QTest::newRow("LibreOffice nested table")
            << "tables-libreoffice.rtf"
            << "Before\nCell A\nCell B\nOuter\nDeep A\nDeep B\n\nCell D\n\nAfter\n";
        QTest::newRow("LibreOffice link") << "link-libreoffice.rtf" << "Visit our site today.\n";
    }

    void readsWhatWritersWrite()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        // The directory is a string literal from the build, joined to the slash at compile time.
        QFile rtf(QStringLiteral(KESTROVA_TEST_DATA_DIR "/") + file);
        QVERIFY(rtf.open(QIODevice::ReadOnly));
        QCOMPARE(readRtf(QString::fromUtf8(rtf.readAll())), text);
    }

    // The LibreOffice rows share one file, and each looks for its own fragment of it. In the
    // marked form the alignment sits on the line feed that ends the paragraph.
    void readsFormatting_data()
    {
        QTest::addColumn<QString>("rtf");
        QTest::addColumn<QString>("marked");
        QFile file(QStringLiteral(KESTROVA_TEST_DATA_DIR "/formatting-libreoffice.rtf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString libreOffice = QString::fromUtf8(file.readAll());
        QTest::newRow("LibreOffice plain and bold") << libreOffice << "plain [bold|bold] end\n";
        QTest::newRow("LibreOffice italic") << libreOffice << "[italic|italic]";
        QTest::newRow("LibreOffice underline") << libreOffice << "[underline|underline]";
        QTest::newRow("LibreOffice strike") << libreOffice << "[strike|strike]";
        QTest::newRow("LibreOffice colour") << libreOffice << "[red|color=\"#ff0000\"]";
        QTest::newRow("LibreOffice highlight") << libreOffice << "[marked|background=\"#ffff00\"]";
        QTest::newRow("LibreOffice centred") << libreOffice << "centred[\n|align=\"center\"]";
        QTest::newRow("LibreOffice right") << libreOffice << "right[\n|align=\"right\"]";
        QTest::newRow("LibreOffice justified") << libreOffice << "justified[\n|align=\"justify\"]";
        QTest::newRow("plain ends the format") << "{\\rtf1 {\\b\\i a\\plain b}c}" << "[a|bold,italic]bc\n";
        QTest::newRow("a group ends the format") << "{\\rtf1 {\\ul a}b\\ul0 c}" << "[a|underline]bc\n";
        QTest::newRow("ulnone") << "{\\rtf1 \\ul a\\ulnone b}" << "[a|underline]b\n";
        // The entry before the first semicolon is empty and has index 0, the automatic colour, so
        // blue is index 1. Going back to \cf0 leaves "b" without a colour attribute.
        QTest::newRow("colour table, auto colour")
            << "{\\rtf1{\\colortbl;\\red0\\green0\\blue255;}\\cf1 a\\cf0 b\\highlight1 c}"
            << "[a|color=\"#0000ff\"]b[c|background=\"#0000ff\"]\n";
        QTest::newRow("pard ends the alignment")
            << "{\\rtf1 \\qc a\\par\\pard b\\par}" << "a[\n|align=\"center\"]b\n";
        // Content ends with a line feed, and that one carries the alignment when no \par closes
        // the paragraph.
        QTest::newRow("last paragraph without par") << "{\\rtf1 \\qr a}" << "a[\n|align=\"right\"]";
        // The mark "1" is inserted text, so the bold run has to start one character later. Without
        // the shift the space would be bold too.
        QTest::newRow("note marks move the formats on")
            << "{\\rtf1 a\\chftn{\\footnote\\chftn n} \\b b}" << "a1 [b|bold]\n";
    }

    void readsFormatting()
    {
        QFETCH(QString, rtf);
        QFETCH(QString, marked);
        const QString content = markedContent(RtfHelper::getDocumentData(rtf));
        // Searching for a fragment lets a row leave out the rest of the document, such as the
        // notes behind the text.
        QVERIFY2(content.contains(marked), qPrintable(content));
    }

    void readRefuses_data()
    {
        QTest::addColumn<QString>("rtf");
        QTest::addColumn<QString>("message");
        // Offsets count from zero: the second "}" is the tenth character, at offset 9.
        QTest::newRow("close without open") << "{\\rtf1 a}}" << "Unexpected \"}\" without an open group at offset 9";
        // One level more than readsMaximalNesting() has accepted.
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
            // Only the start is compared, so a message may go on with more detail. The QFAIL above
            // makes input that is read without an error fail.
            QVERIFY2(QString::fromUtf8(error.what()).startsWith(message), error.what());
        }
    }

    void readsMaximalNesting()
    {
        const QString rtf = QString(RtfHelper::maxGroupDepth, u'{') + u'x' + QString(RtfHelper::maxGroupDepth, u'}');
        QCOMPARE(readRtf(rtf), QStringLiteral("x"));
    }

    // Every line is closed by \par and a line feed, the last one too. A document without lines
    // therefore differs from one with a single empty line.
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
        // The \par after the last line reads back as a line feed, which splitLines() takes as that
        // line's end. The space of " lead" survives because the line feed after \par already ends
        // the control word.
        const QStringList lines{"Grüße, café",    "",     "日本語のテキスト", "Привет\tмир", "\\{}?",
                                "\U0001F600 end", " lead"};
        QCOMPARE(PlainTextHelper::splitLines(readRtf(RtfHelper::writeDocumentData(lines))), lines);
    }
};

KESTROVA_CORE_TEST_MAIN(TestRtfHelper)
#include "tst_rtfhelper.moc"
