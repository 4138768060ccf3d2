/*
 * Exercises DeltaCodec, which reads a JSON array of insert operations into a QTextDocument and
 * writes it back. Content in normal form must return unchanged, other accepted content returns in
 * normal form, and bad content is refused with an exception. Several tests also compare plain text
 * with document positions, because an offset in one has to be valid in the other. Attributes on a
 * "\n" belong to the line, those on other text to its characters.
 */
#include "kestrovatest.h"

#include "document/deltacodec.h"
#include "document/embedformat.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

using namespace kestrova;

namespace {

// Reads into a fresh document and writes it out again, so whatever differs from the input was
// changed by the codec.
std::string rewrite(const std::string &content)
{
    QTextDocument document;
    DeltaCodec::read(parseJson(content), document);
    return dumpJson(DeltaCodec::write(document));
}

} // namespace

class TestDeltaCodec : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writesBackIdentically_data()
    {
        QTest::addColumn<QString>("content");
        QTest::newRow("empty") << R"([{"insert":"\n"}])";
        QTest::newRow("hello") << R"([{"insert":"Hello\n"}])";
        QTest::newRow("blank lines") << R"([{"insert":"\n\na\n\n"}])";
        QTest::newRow("bold then plain")
            << R"([{"insert":"Bold","attributes":{"bold":true}},{"insert":" rest\n"}])";
        QTest::newRow("centred line") << R"([{"insert":"Title"},{"insert":"\n","attributes":{"align":"center"}}])";
        QTest::newRow("right and justify")
            << R"([{"insert":"r"},{"insert":"\n","attributes":{"align":"right"}},{"insert":"j"},{"insert":"\n","attributes":{"align":"justify"}}])";
        QTest::newRow("every inline attribute")
            << R"([{"insert":"x","attributes":{"bold":true,"italic":true,"underline":true,"color":"#00ff00","background":"#80123456"}},{"insert":"é €\n"}])";
        QTest::newRow("bookmark")
            << R"([{"insert":"a\n"},{"insert":{"bookmark":"{\u0022label\u0022:\u0022A\u0022,\u0022shortcutCommand\u0022:null}"}},{"insert":"\nb\n"}])";
        // Two neighbouring objects with equal formats can share one text fragment in
        // QTextDocument, yet they must be written as two operations.
        QTest::newRow("adjacent equal bookmarks")
            << R"([{"insert":{"bookmark":"x"}},{"insert":{"bookmark":"x"}},{"insert":"\n"}])";
        QTest::newRow("formatted embed")
            << R"([{"insert":{"bookmark":"x"},"attributes":{"italic":true}},{"insert":"\n"}])";
        // An embed kind other than a bookmark, with an object as its value, also has to survive
        // unchanged.
        QTest::newRow("foreign embed") << R"([{"insert":{"image":{"src":"a.png"}}},{"insert":"\n"}])";
        QTest::newRow("lists and quote")
            << R"([{"insert":"one"},{"insert":"\n","attributes":{"list":"bullet"}},{"insert":"two"},{"insert":"\n","attributes":{"list":"bullet"}},)"
               R"({"insert":"sub"},{"insert":"\n","attributes":{"list":"ordered","indent":1}},{"insert":"done"},{"insert":"\n","attributes":{"list":"checked"}},)"
               R"({"insert":"quote"},{"insert":"\n","attributes":{"blockquote":true,"align":"center"}},{"insert":"h"},{"insert":"\n","attributes":{"header":2}},)"
               R"({"insert":"code"},{"insert":"\n","attributes":{"code-block":true}},{"insert":"in"},{"insert":"\n","attributes":{"indent":2}}])";
        QTest::newRow("link and strike")
            << R"([{"insert":"s","attributes":{"strike":true}},{"insert":"l","attributes":{"link":"https://example.org"}},{"insert":"\n"}])";
    }

    void writesBackIdentically()
    {
        QFETCH(QString, content);
        QCOMPARE(rewrite(content.toStdString()), dumpJson(parseJson(content)));
    }

    // Only "\n" ends a line: the characters QTextDocument would break at keep
    // the text, and so every later offset, exactly; a lone "\r" or U+2029
    // still shows as a line break inside its line.
    void breakCharactersKeepTheirText_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("firstLineRows");
        // The break stays inside the line: one block, laid out in two rows.
        QTest::newRow("lone carriage return") << R"([{"insert":"a\rb\n"}])" << "a\rb\n" << 2;
        QTest::newRow("carriage return, line feed") << R"([{"insert":"a\r\nb\n"}])" << "a\r\nb\n" << 1;
        // The pair is split across two inserts with different attributes, but still counts as one
        // line end, so the "\r" adds no row.
        QTest::newRow("line feed in the next insert")
            << R"([{"insert":"a\r","attributes":{"bold":true}},{"insert":"\n","attributes":{"align":"center"}}])" << "a\r\n" << 1;
        QTest::newRow("paragraph separator") << R"([{"insert":"a\u2029b\n"}])" << "a\u2029b\n" << 2;
        // QTextDocument uses these two code points internally to mark the start and end of a
        // frame, so they need the same care as line breaks.
        QTest::newRow("frame marks") << R"([{"insert":"a\ufdd0\ufdd1b\n"}])" << "a\uFDD0\uFDD1b\n" << 1;
        QTest::newRow("line separator stays itself") << R"([{"insert":"a\u2028b\r\n"}])" << "a\u2028b\r\n" << 2;
        // In the first line "\r\r\n" the first "\r" stands alone and breaks the row, while the
        // second belongs to the line feed: two rows.
        QTest::newRow("mixed runs") << R"([{"insert":"\r\r\n\u2029"},{"insert":"x","attributes":{"italic":true}},{"insert":"\r\n"}])"
                                    << "\r\r\n\u2029x\r\n" << 2;
    }

    void breakCharactersKeepTheirText()
    {
        QFETCH(QString, content);
        QFETCH(QString, text);
        QFETCH(int, firstLineRows);
        QTextDocument document;
        DeltaCodec::read(parseJson(content), document);
        QCOMPARE(dumpJsonQ(DeltaCodec::write(document)), dumpJsonQ(parseJson(content)));
        QCOMPARE(DeltaCodec::plainText(document), text);
        // QTextDocument counts the final block's end as a character, which matches the closing
        // "\n": "a\rb\n" gives 4 on both sides.
        QCOMPARE(document.characterCount(), text.size());
        // One block per "\n"; a stray "\r" or U+2029 that started a block would raise this count.
        QCOMPARE(document.blockCount(), text.count(u'\n'));
        // Wide enough that no row wraps, so the row count below comes from break characters alone.
        document.setTextWidth(10000);
        (void)document.size(); // lays the document out
        QCOMPARE(document.begin().layout()->lineCount(), firstLineRows);
    }

    void writesNormalForm_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("expected");
        QTest::newRow("split inserts merge") << R"([{"insert":"a"},{"insert":"b"},{"insert":"\n"}])"
                                             << R"([{"insert":"ab\n"}])";
        // Attributes come out in the codec's fixed order, whatever order they were read in.
        QTest::newRow("attribute order fixed")
            << R"([{"insert":"a","attributes":{"color":"#ffffff","bold":true}},{"insert":"\n"}])"
            << R"([{"insert":"a","attributes":{"bold":true,"color":"#ffffff"}},{"insert":"\n"}])";
        // Once nothing worth keeping is left the attributes object disappears, and the two
        // inserts, now alike, merge into one.
        QTest::newRow("false and unknown dropped")
            << R"([{"insert":"a","attributes":{"bold":false,"font":"serif","size":"huge"}},{"insert":"\n","attributes":{"align":"left"}}])"
            << R"([{"insert":"a\n"}])";
        // The attributes apply to both lines ended by this insert, and as they are equal the two
        // line feeds are written as one operation again.
        QTest::newRow("line attributes of a multi-line insert")
            << R"([{"insert":"\n\n","attributes":{"align":"center"}}])"
            << R"([{"insert":"\n\n","attributes":{"align":"center"}}])";
        // Short and named colours are accepted on reading but written as six lower-case hex
        // digits.
        QTest::newRow("colour texts") << R"([{"insert":"a","attributes":{"color":"#F00","background":"red"}},{"insert":"\n"}])"
                                      << R"([{"insert":"a","attributes":{"color":"#ff0000","background":"#ff0000"}},{"insert":"\n"}])";
        // The delimiter j is needed because the text contains )" after the colour, which would end
        // a plain raw string early.
        QTest::newRow("bad colour dropped") << R"j([{"insert":"a","attributes":{"color":"rgb(1,2,3)"}},{"insert":"\n"}])j"
                                            << R"([{"insert":"a\n"}])";
        QTest::newRow("null attributes") << R"([{"insert":"a\n","attributes":null}])" << R"([{"insert":"a\n"}])";
    }

    void writesNormalForm()
    {
        QFETCH(QString, content);
        QFETCH(QString, expected);
        QCOMPARE(rewrite(content.toStdString()), expected.toStdString());
    }

    void refusesBadContent_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("not an array") << R"({"insert":"\n"})" << "not an array";
        QTest::newRow("empty") << "[]" << "no operations";
        // The first operation is valid, so the refusal comes after acceptable content has already
        // been seen.
        QTest::newRow("delete") << R"([{"insert":"\n"},{"delete":1}])" << "not delete";
        QTest::newRow("retain") << R"([{"retain":1}])" << "not retain";
        QTest::newRow("no operation key") << R"([{"attributes":{}}])" << "none of";
        QTest::newRow("no final line feed") << R"([{"insert":"a\nb"}])" << "does not end with a line feed";
        // A line feed earlier on is not enough: the last operation must be text ending in one.
        QTest::newRow("embed at the end") << R"([{"insert":"\n"},{"insert":{"bookmark":"x"}}])"
                                          << "does not end with a line feed";
        QTest::newRow("embed with two keys") << R"([{"insert":{"a":"1","b":"2"}},{"insert":"\n"}])" << "exactly one key";
        QTest::newRow("insert a number") << R"([{"insert":5}])" << "neither a text";
        QTest::newRow("operation not an object") << "[1]" << "not an object";
        QTest::newRow("attributes not an object") << R"([{"insert":"\n","attributes":[1]}])" << "not an object";
    }

    void refusesBadContent()
    {
        QFETCH(QString, content);
        QFETCH(QString, message);
        QTextDocument document;
        // Old text is put in first to show what a failed read leaves behind.
        document.setPlainText(QStringLiteral("old"));
        try {
            DeltaCodec::read(parseJson(content), document);
            QFAIL("content accepted");
        } catch (const std::runtime_error &error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(message), error.what());
        }
        // After a refusal the document is one empty line, holding neither the old text nor part of
        // the new, so a caller cannot count on its former content.
        QCOMPARE(DeltaCodec::plainText(document), QStringLiteral("\n"));
    }

    void plainTextMatchesDocumentPositions()
    {
        QTextDocument document;
        DeltaCodec::read(parseJson(std::string(
                             R"([{"insert":"ab","attributes":{"bold":true}},{"insert":"\n"},{"insert":{"bookmark":"x"}},{"insert":"\n\ncd\n"}])")),
                         document);
        // An embed takes exactly one position. Here "ab" and its line feed fill 0 to 2, the
        // bookmark is at 3, its line feed at 4, the blank line at 5, "cd" at 6 and 7, and the last
        // line feed at 8: nine in all.
        const QString expected = QStringLiteral("ab\n") + QChar(QChar::ObjectReplacementCharacter) + QStringLiteral("\n\ncd\n");
        QCOMPARE(DeltaCodec::plainText(document), expected);
        QCOMPARE(document.characterCount(), expected.size());
        const QTextBlock bookmarkLine = document.findBlock(3);
        QCOMPARE(bookmarkLine.position(), 3);
        // The embed's data lives in the character format of its fragment, since the text itself
        // holds only the object replacement character.
        QVERIFY(EmbedFormat::isEmbed(bookmarkLine.begin().fragment().charFormat()));
        QCOMPARE(EmbedFormat::data(bookmarkLine.begin().fragment().charFormat()), QStringLiteral("x"));
    }

    void textTypedAfterAnEmbedStaysText()
    {
        QTextDocument document;
        DeltaCodec::read(parseJson(std::string(R"([{"insert":{"bookmark":"x"}},{"insert":"\n"}])")), document);
        QTextCursor cursor(&document);
        // Directly behind the embed, where inserted text takes over the embed's character format.
        cursor.setPosition(1);
        cursor.insertText(QStringLiteral("ab")); // inherits the object's format, as typing does
        // The inherited format must not turn "ab" into embeds: it is written as text and merges
        // with the line feed after it.
        QCOMPARE(dumpJson(DeltaCodec::write(document)), std::string(R"([{"insert":{"bookmark":"x"}},{"insert":"ab\n"}])"));
    }

    void colourText_data()
    {
        QTest::addColumn<uint>("argb");
        QTest::addColumn<QString>("text");
        // Opaque colours are written without alpha; six digits read back as fully opaque.
        QTest::newRow("white") << 0xFFFFFFFFu << "#ffffff";
        QTest::newRow("green keeps zeros") << 0xFF00FF00u << "#00ff00";
        QTest::newRow("black") << 0xFF000000u << "#000000";
        // With transparency the alpha comes first, here 80, followed by red, green and blue.
        QTest::newRow("translucent") << 0x80123456u << "#80123456";
        // The number is written without a leading zero, so alpha 0A gives seven digits, and
        // reading must accept that length and restore the same value.
        QTest::newRow("low alpha") << 0x0A123456u << "#a123456";
    }

    void colourText()
    {
        QFETCH(uint, argb);
        QFETCH(QString, text);
        QCOMPARE(DeltaCodec::colorText(QColor::fromRgba(argb)), text);
        // Reading is checked against the original number, so text and colour must agree in both
        // directions.
        QCOMPARE(DeltaCodec::colorFromText(text).rgba(), argb);
    }
};

KESTROVA_CORE_TEST_MAIN(TestDeltaCodec)
#include "tst_deltacodec.moc"
