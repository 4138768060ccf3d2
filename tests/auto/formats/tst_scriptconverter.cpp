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

const QByteArray rtfHeader = "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}\\f0\\pard\n";
QString bookmarkContent()
{
    const Json content = Json::array({Json{{"insert", "Intro\n"}},
                                      Json{{"insert", Json{{"bookmark", "{\"label\":\"A\",\"shortcutCommand\":null}"}}}},
                                      Json{{"insert", "\nOutro\n"}}});
    return dumpJsonQ(content);
}

QString docxText(const QByteArray &docx)
{
    return contentText(DocxHelper::getDocumentDataFromBytes(docx));
}

// The paragraphs of a DOCX file as written, each with the text of its "t" elements.
QStringList docxParagraphs(const QByteArray &docx)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(docx.constData(), zip_uint64_t(docx.size()), 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        zip_source_free(source);
        return {QStringLiteral("not a ZIP archive")};
    }
    QByteArray part;
    zip_stat_t stat;
    if (zip_stat(archive, "word/document.xml", 0, &stat) == 0) {
        zip_file_t *file = zip_fopen_index(archive, stat.index, 0);
        part.resize(qsizetype(stat.size));
        zip_fread(file, part.data(), stat.size);
        zip_fclose(file);
    }
    zip_discard(archive);

    QStringList paragraphs;
    QXmlStreamReader xml(part);
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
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
    QTemporaryDir dir;

private Q_SLOTS:
    void cleanupTestCase() { document.close(); }

    void emptyScriptExports()
    {
        const UniversalScript &script = document.addScript();
        QCOMPARE(ScriptConverter::exportScript(script, "txt"), QByteArray("\n"));
        QCOMPARE(ScriptConverter::exportScript(script, "rtf"), rtfHeader + "\\par\n}");
        QCOMPARE(docxParagraphs(ScriptConverter::exportScript(script, "docx")), QStringList{QString()});
    }

    // Imported text is kept as it is: a TXT file exports to its own bytes and
    // the content's closing line feed, while the lines still break at "\r".
    void txtKeepsItsCarriageReturns()
    {
        const QByteArray bytes("Windows\r\nOld Mac\rUnix\n");
        const QString path = dir.filePath("returns.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const UniversalScript &script = document.addScript(ScriptConverter::importDocumentData(path, "txt"));
        QCOMPARE(ScriptConverter::exportScript(script, "txt"), bytes + "\n");
        QCOMPARE(docxParagraphs(ScriptConverter::exportScript(script, "docx")),
                 QStringList({"Windows", "Old Mac", "Unix", ""}));
    }

    void bookmarkExports()
    {
        const UniversalScript &script = document.addScript(bookmarkContent());
        QCOMPARE(ScriptConverter::exportScript(script, "txt"), QStringLiteral("Intro\n\uFFFC\nOutro\n").toUtf8());
        QCOMPARE(ScriptConverter::exportScript(script, "rtf"), rtfHeader + "Intro\\par\n\\u-4?\\par\nOutro\\par\n}");
        QCOMPARE(docxText(ScriptConverter::exportScript(script, "docx")), QStringLiteral("Intro\n\uFFFC\nOutro"));
    }

    void unexpectedExtension()
    {
        const UniversalScript &script = document.addScript();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ScriptConverter::exportScript(script, "TXT"));
    }

    void importsByExtension_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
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
        file.close();
        QCOMPARE(contentText(ScriptConverter::importDocumentData(path, extension)), text);
    }
};

KESTROVA_CORE_TEST_MAIN(TestScriptConverter)
#include "tst_scriptconverter.moc"
