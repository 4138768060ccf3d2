/*
 * Exports scripts through ScriptConverter as TXT, RTF and DOCX, and imports such files again. The
 * tests add their scripts to one shared document and each uses only the script it has just added,
 * so their order does not matter. Imports take a path, so the bytes first go to a file in a
 * temporary directory. DOCX output is also unpacked with libzip and looked at as XML, because our
 * own import drops details such as bookmarks.
 */
#include "kestrovatest.h"

#include "document/universaldocument.h"
#include "formats/docxhelper.h"
#include "formats/scriptconverter.h"
#include "formatstestutil.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <zip.h>

using namespace kestrova;

namespace {

// The start of every expected RTF export, as bytes because exportScript() returns bytes. The
// expected strings add the lines and the closing "}".
const QByteArray rtfHeader = "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}\\f0\\pard\n";
// The bookmark's value is itself a string of JSON, not an object, so its quotes are escaped once
// more in the dumped content.
QString bookmarkContent()
{
    const Json content = Json::array({Json{{"insert", "Intro\n"}},
                                      Json{{"insert", Json{{"bookmark", "{\"label\":\"A\",\"shortcutCommand\":null}"}}}},
                                      Json{{"insert", "\nOutro\n"}}});
    return dumpJsonQ(content);
}

// Shows a DOCX export as our own import sees it, without bookmarks. Use docxDocumentPart() to
// check what was really written.
QString docxText(const QByteArray &docx)
{
    return contentText(DocxHelper::getDocumentDataFromBytes(docx));
}

// The document part of a DOCX file as written.
QByteArray docxDocumentPart(const QByteArray &docx)
{
    // The 0 leaves the buffer with the caller: libzip reads straight from docx, which must outlive
    // the archive.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(docx.constData(), zip_uint64_t(docx.size()), 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        // An opened archive owns its source, so the source is freed here only when opening failed.
        // Freeing a null source does nothing.
        zip_source_free(source);
        // Text that is no XML, so the searches of the callers fail and docxParagraphs() finds no
        // paragraph.
        return "not a ZIP archive";
    }
    QByteArray part;
    zip_stat_t stat;
    // Without a document part the result stays empty.
    if (zip_stat(archive, "word/document.xml", 0, &stat) == 0) {
        zip_file_t *file = zip_fopen_index(archive, stat.index, 0);
        // The size is that of the unpacked data, so a single read fetches the whole part.
        part.resize(qsizetype(stat.size));
        zip_fread(file, part.data(), stat.size);
        zip_fclose(file);
    }
    // Closes the archive without writing changes back, and frees the source with it.
    zip_discard(archive);
    return part;
}

// The paragraphs of a DOCX file as written, each with the text of its "t" elements.
QStringList docxParagraphs(const QByteArray &docx)
{
    // A paragraph without text stays in the list as an empty string, so empty lines can be
    // counted.
    QStringList paragraphs;
    QXmlStreamReader xml(docxDocumentPart(docx));
    // Ends at the end of the document and also at the first XML error, keeping the paragraphs
    // found until then.
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        // name() is the local name, so the "w:" prefix does not matter. readElementText() moves on
        // to the end of the "t" element, and several of them in one paragraph are joined.
        if (xml.isStartElement() && xml.name() == u"p")
            paragraphs.append(QString());
        else if (xml.isStartElement() && xml.name() == u"t" && !paragraphs.isEmpty())
            paragraphs.last() += xml.readElementText();
    }
    return paragraphs;
}

} // namespace

class TestScriptConverter : public QObject
{
    Q_OBJECT

    UniversalDocument document = UniversalDocument::empty(Properties::settingsDefaults());
    // Tests reuse file names in here. Opening with WriteOnly empties a file, so nothing of an
    // earlier row remains.
    QTemporaryDir dir;

private Q_SLOTS:
    void cleanupTestCase() { document.close(); }

    void emptyScriptExports()
    {
        // A new script holds one empty line: a lone line feed in TXT, one \par in RTF and one
        // empty paragraph in DOCX.
        const UniversalScript &script = document.addScript();
        QCOMPARE(ScriptConverter::exportScript(script, "txt"), QByteArray("\n"));
        QCOMPARE(ScriptConverter::exportScript(script, "rtf"), rtfHeader + "\\par\n}");
        QCOMPARE(docxParagraphs(ScriptConverter::exportScript(script, "docx")), QStringList{QString()});
    }

    // Imported text is kept as it is: a TXT file exports to its own bytes and
    // the content's closing line feed, while the lines still break at "\r".
    void txtKeepsItsCarriageReturns()
    {
        // Holds the three kinds of line end, so that changing one of them would alter the bytes.
        const QByteArray bytes("Windows\r\nOld Mac\rUnix\n");
        const QString path = dir.filePath("returns.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the file; the import opens it by its path.
        file.close();
        const UniversalScript &script = document.addScript(ScriptConverter::importDocumentData(path, "txt"));
        // The content ends in two line feeds, the file's own and the closing one. The second ends
        // an empty line, which is the fourth paragraph in the DOCX.
        QCOMPARE(ScriptConverter::exportScript(script, "txt"), bytes + "\n");
        QCOMPARE(docxParagraphs(ScriptConverter::exportScript(script, "docx")),
                 QStringList({"Windows", "Old Mac", "Unix", ""}));
    }

    // The formatting the editor shows survives an export and our import of it.
    void formattingRoundTrips_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("content");
        // Pairs of a row name and its content. Alignments are attributes of line feeds, as the
        // editor's content has them.
        const char *const contents[][2] = {
            {"bold and italic", "[{\"insert\":\"a \"},"
                                "{\"insert\":\"b\",\"attributes\":{\"bold\":true,\"italic\":true}},"
                                "{\"insert\":\" c\\n\"}]"},
            {"underline and strike", "[{\"insert\":\"u\",\"attributes\":{\"underline\":true}},"
                                     "{\"insert\":\"s\",\"attributes\":{\"strike\":true}},{\"insert\":\"\\n\"}]"},
            {"colours", "[{\"insert\":\"red\",\"attributes\":{\"color\":\"#ff0000\"}},{\"insert\":\" \"},"
                        "{\"insert\":\"marked\",\"attributes\":{\"background\":\"#ffff00\"}},{\"insert\":\"\\n\"}]"},
            {"alignment", "[{\"insert\":\"a\"},{\"insert\":\"\\n\",\"attributes\":{\"align\":\"center\"}},"
                          "{\"insert\":\"b\"},"
                          "{\"insert\":\"\\n\",\"attributes\":{\"align\":\"right\"}},{\"insert\":\"c\"},"
                          "{\"insert\":\"\\n\",\"attributes\":{\"align\":\"justify\"}},{\"insert\":\"d\\n\"}]"},
            {"format across a bookmark",
             "[{\"insert\":\"x\",\"attributes\":{\"bold\":true}},{\"insert\":{\"bookmark\":{\"label\":\"A\"}},"
             "\"attributes\":{\"bold\":true}},{\"insert\":\"y\",\"attributes\":{\"bold\":true}},{\"insert\":\"\\n\"}]"},
        };
        // Every content is tried with both formats, which gives ten rows.
        for (const char *extension : {"docx", "rtf"}) {
            for (const auto &[name, content] : contents)
                QTest::addRow("%s %s", extension, name) << extension << content;
        }
    }

    void formattingRoundTrips()
    {
        QFETCH(QString, extension);
        QFETCH(QString, content);
        const UniversalScript &script = document.addScript(content);
        const QString path = dir.filePath("formatted." + extension);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ScriptConverter::exportScript(script, extension));
        file.close();
        // Bookmarks are not read back as bookmarks.
        QString expected = markedContent(content);
        // Without the placeholder the bookmark's run is empty, and the import gives one run where
        // the text on both sides has the same format. So [x|bold][|bold][y|bold] has to become
        // [xy|bold] in the expectation.
        expected.remove(QStringLiteral("\uFFFC"));
        expected.replace(QStringLiteral("[x|bold][|bold][y|bold]"), QStringLiteral("[xy|bold]"));
        // RTF ends its last line with \par, which reads back as one more line.
        if (extension == QLatin1String("rtf"))
            expected.append(u'\n');
        // Both sides go through markedContent(), so the comparison does not depend on how the JSON
        // is spelled.
        QCOMPARE(markedContent(ScriptConverter::importDocumentData(path, extension)), expected);
    }

    // Bookmarks are bookmarks of each format, named by their labels; only TXT keeps U+FFFC.
    void bookmarkExports()
    {
        const UniversalScript &script = document.addScript(bookmarkContent());
        QCOMPARE(ScriptConverter::exportScript(script, "txt"), QStringLiteral("Intro\n\uFFFC\nOutro\n").toUtf8());
        // The start and end marks stand next to each other because the bookmark covers no text.
        // Its line still gets a \par.
        QCOMPARE(ScriptConverter::exportScript(script, "rtf"),
                 rtfHeader + "Intro\\par\n{\\*\\bkmkstart A}{\\*\\bkmkend A}\\par\nOutro\\par\n}");
        const QByteArray docx = ScriptConverter::exportScript(script, "docx");
        // The bookmark's paragraph reads back as an empty line, as the import gives neither a
        // bookmark nor U+FFFC.
        QCOMPARE(docxText(docx), QStringLiteral("Intro\n\nOutro"));
        // The shared id joins the start to its end.
        QVERIFY(docxDocumentPart(docx).contains(
            "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"A\"/><w:bookmarkEnd w:id=\"0\"/></w:p>"));
    }

    // A label is escaped for each format; an embed that is no bookmark is left out.
    void bookmarkLabelsAndOtherEmbeds()
    {
        // Once both layers of JSON are read, the label is Q"&<{}\é. RTF has to escape the braces,
        // the backslash and the accent, XML the quote, "&" and "<"; each leaves the other's
        // characters alone. The image between "b" and "c" leaves no trace, hence "bc".
        const Json content = Json::array(
            {Json{{"insert", "a"}},
             Json{{"insert", Json{{"bookmark", "{\"label\":\"Q\\\"&<{}\\\\\u00e9\",\"shortcutCommand\":null}"}}}},
             Json{{"insert", "b"}}, Json{{"insert", Json{{"image", "x.png"}}}}, Json{{"insert", "c\n"}}});
        const UniversalScript &script = document.addScript(dumpJsonQ(content));
        QCOMPARE(ScriptConverter::exportScript(script, "rtf"),
                 rtfHeader + "a{\\*\\bkmkstart Q\"&<\\{\\}\\\\\\u233?}{\\*\\bkmkend Q\"&<\\{\\}\\\\\\u233?}bc\\par\n}");
        const QByteArray docx = ScriptConverter::exportScript(script, "docx");
        QCOMPARE(docxText(docx), QStringLiteral("abc"));
        QVERIFY(docxDocumentPart(docx).contains("w:name=\"Q&quot;&amp;&lt;{}\\\xC3\xA9\""));
    }

    void unexpectedExtension()
    {
        // Extensions are compared as written, so upper case is refused with an exception and not
        // treated as "txt".
        const UniversalScript &script = document.addScript();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ScriptConverter::exportScript(script, "TXT"));
    }

    void importsByExtension_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // TXT keeps its "\r\n" and its final line feed. The RTF and DOCX rows show their last line
        // without a line feed.
        QTest::newRow("txt") << "txt" << QByteArray("Hello\r\nWorld\n") << "Hello\r\nWorld\n";
        QTest::newRow("rtf") << "rtf" << QByteArray("{\\rtf1 Hello\\par W\\u246?rld}") << "Hello\nW\u00F6rld";
        QTest::newRow("docx") << "docx" << DocxHelper::writeDocumentData({"Hello", "World"}) << "Hello\nWorld";
    }

    void importsByExtension()
    {
        QFETCH(QString, extension);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const QString path = dir.filePath("in." + extension);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The import reads the file by path, so the bytes must be on disk before it starts.
        file.close();
        QCOMPARE(contentText(ScriptConverter::importDocumentData(path, extension)), text);
    }
};

KESTROVA_CORE_TEST_MAIN(TestScriptConverter)
#include "tst_scriptconverter.moc"
