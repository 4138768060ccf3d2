/*
 * Compares ContentJsonWriter, which takes text in pieces, with dumpJson run on the equivalent
 * finished content. Two helpers feed the pieces as UTF-8 bytes or UTF-16 text and return the
 * result of finish(). The expected insert is the text plus one line feed, so the comparison covers
 * escaping, the added line end and the joints between pieces.
 */
#include "kestrovatest.h"

#include "common/json.h"
#include "document/contentjsonwriter.h"

using namespace kestrova;

namespace {

QString fromUtf8Pieces(const QList<QByteArray> &pieces)
{
    ContentJsonWriter writer;
    for (const QByteArray &piece : pieces)
        writer.append(std::string_view(piece.constData(), size_t(piece.size())));
    // finish() is called on an rvalue: the writer is used up here and takes no more text.
    return std::move(writer).finish();
}

QString fromUtf16Pieces(const QStringList &pieces)
{
    ContentJsonWriter writer;
    for (const QString &piece : pieces)
        writer.append(QStringView(piece));
    return std::move(writer).finish();
}

} // namespace

class TestContentJsonWriter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each text, whole or cut into pieces at any point between characters, in UTF-8 or
    // UTF-16, gives the JSON text dumpJson writes for the content holding `insert`.
    void matchesDump_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("insert");
        QString controls;
        // Covers U+0001 to U+001F, the range JSON requires to be escaped; U+0000 is left out.
        for (char16_t c = 1; c < 0x20; ++c)
            controls.append(QChar(c));
        // Even without text the content has its final line feed, since a document must end with
        // one.
        QTest::newRow("empty") << "" << "\n";
        QTest::newRow("plain") << "Hello" << "Hello\n";
        QTest::newRow("quotes and backslashes") << R"(say "a\b" \\)" << "say \"a\\b\" \\\\\n";
        QTest::newRow("control characters") << controls << controls + u'\n';
        QTest::newRow("delete stays raw") << "a\x7f" << "a\x7f\n";
        // No line end is converted, and the closing "\r" still gets the added "\n".
        QTest::newRow("line ends kept") << "a\r\nb\rc\nd\r" << "a\r\nb\rc\nd\r\n";
        QTest::newRow("non-ASCII and emoji") << "Grüße 日本 \U0001F600\uFFFC" << "Grüße 日本 \U0001F600\uFFFC\n";
        QTest::newRow("leading byte order mark kept") << "\uFEFFa" << "\uFEFFa\n";
    }

    void matchesDump()
    {
        QFETCH(QString, text);
        QFETCH(QString, insert);
        const QString expected = dumpJsonQ(Json::array({Json{{"insert", insert.toStdString()}}}));
        QCOMPARE(fromUtf16Pieces({text}), expected);
        QCOMPARE(fromUtf8Pieces({text.toUtf8()}), expected);
        for (qsizetype cut = 1; cut < text.size(); ++cut) {
            // A cut here would separate the two UTF-16 halves of one character, such as the emoji,
            // and toUtf8() cannot encode half a pair.
            if (text[cut].isLowSurrogate())
                continue;
            QCOMPARE(fromUtf16Pieces({text.left(cut), text.mid(cut)}), expected);
            QCOMPARE(fromUtf8Pieces({text.left(cut).toUtf8(), text.mid(cut).toUtf8()}), expected);
        }
    }

    void invalidUtf8BecomesReplacementCharacters()
    {
        // The literal is split because "\xffb" would be read as one hex escape. The five bytes are
        // "a", an invalid byte, "b", and the first two bytes of a three-byte character.
        const QByteArray invalid("a\xff" "b\xe2\x82", 5);
        const QString decoded = QString::fromUtf8(invalid);
        QVERIFY(decoded.contains(QChar::ReplacementCharacter));
        // The unfinished character is cut off by the next piece, a quote, which must come out
        // escaped after the replacement. QString's own decoder sets the expected replacements.
        QCOMPARE(fromUtf8Pieces({invalid, QByteArray("\"")}),
                 dumpJsonQ(Json::array({Json{{"insert", (decoded + QStringLiteral("\"\n")).toStdString()}}})));
    }
};

KESTROVA_CORE_TEST_MAIN(TestContentJsonWriter)
#include "tst_contentjsonwriter.moc"
