/*
 * Checks bookmark embeds from two sides: inserted into a document and written out by DeltaCodec,
 * and as a data string read back into a title and a shortcut. The data is JSON text holding a
 * label and a shortcut command, stored as a single string value in the document's own JSON.
 */
#include "kestrovatest.h"

#include "document/bookmarkembed.h"
#include "document/deltacodec.h"
#include "document/embedformat.h"
#include "i18n/apptranslations.h"

#include <QTextCursor>
#include <QTextDocument>

using namespace kestrova;

class TestBookmarkEmbed : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Titles contain readable texts such as "(N/A)", so the locale is fixed before the rows are
    // compared.
    void initTestCase() { AppTranslations::setCurrentLocale(QStringLiteral("en"), QStringLiteral("US")); }

    void insertedBookmarkIsWrittenAsEmbed()
    {
        QTextDocument document;
        DeltaCodec::read(parseJson(std::string(R"([{"insert":"abcd\n"}])")), document);
        // As the editor adds it: line feed, embed, line feed at the cursor.
        QTextCursor cursor(&document);
        // Position 2 lies between "b" and "c", so the line is split into "ab" and "cd" with the
        // embed on a line of its own.
        cursor.setPosition(2);
        cursor.insertText(QStringLiteral("\n"));
        EmbedFormat::insert(cursor, BookmarkEmbed::blockEmbed(QStringLiteral("A"), std::nullopt));
        // The explicit empty format keeps the line feed from inheriting the embed's format at the
        // cursor.
        cursor.insertText(QStringLiteral("\n"), QTextCharFormat());
        QCOMPARE(dumpJson(DeltaCodec::write(document)),
                 std::string("[{\"insert\":\"ab\\n\"},"
                             "{\"insert\":{\"bookmark\":\"{\\\"label\\\":\\\"A\\\",\\\"shortcutCommand\\\":null}\"}},"
                             "{\"insert\":\"\\ncd\\n\"}]"));
    }

    void readsDataBack_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("hasShortcut");
        const KeyboardInputCommand controlA(0x61, true, false, false);
        QTest::newRow("no shortcut") << BookmarkEmbed::data(QStringLiteral("Intro"), std::nullopt) << "(N/A) Intro" << false;
        // The label's own spaces survive, which is why two spaces follow the closing bracket.
        QTest::newRow("shortcut") << BookmarkEmbed::data(QStringLiteral(" End "), controlA) << "(Control-A)  End " << true;
        QTest::newRow("not a keyboard record")
            << QStringLiteral("{\"label\":\"M\",\"shortcutCommand\":{\"type\":\"nothing\"}}") << "(N/A) M" << false;
        // Data that does not parse is shown whole as the label, and no shortcut is reported.
        QTest::newRow("unreadable data") << QStringLiteral("not json") << "(N/A) not json" << false;
    }

    void readsDataBack()
    {
        QFETCH(QString, data);
        QFETCH(QString, title);
        QFETCH(bool, hasShortcut);
        QCOMPARE(BookmarkEmbed::formatTitle(data), title);
        const auto shortcut = BookmarkEmbed::getShortcut(data);
        QCOMPARE(shortcut.has_value(), hasShortcut);
        if (shortcut)
            QVERIFY(*shortcut == KeyboardInputCommand(0x61, true, false, false));
    }
};

KESTROVA_CORE_TEST_MAIN(TestBookmarkEmbed)
#include "tst_bookmarkembed.moc"
