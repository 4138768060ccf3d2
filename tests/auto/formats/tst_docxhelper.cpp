#include "kestrovatest.h"

#include "formats/docxhelper.h"
#include "formats/plaintexthelper.h"
#include "formatstestutil.h"

#include <zip.h>

#include <cstring>

using namespace kestrova;

namespace {

struct Part
{
    const char *name;
    QByteArray data;
    zip_int32_t method = ZIP_CM_DEFLATE;
};

QByteArray makeZip(const std::vector<Part> &parts)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer);
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    for (const Part &part : parts) {
        zip_source_t *source = zip_source_buffer(archive, part.data.constData(), zip_uint64_t(part.data.size()), 0);
        if (std::strlen(part.name) && part.name[std::strlen(part.name) - 1] == '/')
            zip_dir_add(archive, part.name, 0);
        else // the fastest level keeps the large fixtures quick to build
            zip_set_file_compression(archive, zip_uint64_t(zip_file_add(archive, part.name, source, 0)), part.method, 1);
    }
    zip_close(archive);
    zip_source_open(buffer);
    zip_source_seek(buffer, 0, SEEK_END);
    QByteArray bytes(qsizetype(zip_source_tell(buffer)), Qt::Uninitialized);
    zip_source_seek(buffer, 0, SEEK_SET);
    zip_source_read(buffer, bytes.data(), zip_uint64_t(bytes.size()));
    zip_source_close(buffer);
    zip_source_free(buffer);
    return bytes;
}

// The archive with a 32-bit field of its first entry's local and central headers replaced.
enum class HeaderField { crc, uncompressedSize };
QByteArray patched(QByteArray zip, HeaderField field, quint32 value)
{
    const int local = field == HeaderField::crc ? 14 : 22;
    for (const auto &[signature, offset] : {std::pair{"PK\x03\x04", local}, std::pair{"PK\x01\x02", local + 2}}) {
        const qsizetype header = zip.indexOf(signature);
        for (int i = 0; i < 4; ++i)
            zip[header + offset + i] = char((value >> (8 * i)) & 0xFF);
    }
    return zip;
}

quint32 readField(const QByteArray &zip, HeaderField field)
{
    const qsizetype at = zip.indexOf("PK\x01\x02") + (field == HeaderField::crc ? 16 : 24);
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(zip[at + i]);
    return value;
}

QByteArray wordDocument(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
           "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><w:body>"
           + body + "</w:body></w:document>";
}

QString readDocx(const QByteArray &docx)
{
    return contentText(DocxHelper::getDocumentDataFromBytes(docx));
}

QString errorOf(const QByteArray &docx)
{
    try {
        DocxHelper::getDocumentDataFromBytes(docx);
    } catch (const std::runtime_error &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

} // namespace

class TestDocxHelper : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void read_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("split runs") << QByteArray("<w:p><w:r><w:t>Hel</w:t></w:r><w:r><w:t>lo</w:t></w:r></w:p>"
                                                  "<w:p><w:r><w:t>World</w:t></w:r></w:p>")
                                    << "Hello\nWorld";
        QTest::newRow("empty paragraph") << QByteArray("<w:p><w:r><w:t>A</w:t></w:r></w:p><w:p/><w:p><w:pPr/></w:p>"
                                                       "<w:p><w:r><w:t>B</w:t></w:r></w:p>")
                                         << "A\n\n\nB";
        QTest::newRow("tab and break elements")
            << QByteArray("<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr>"
                          "<w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t></w:r></w:p>")
            << "a\tb\nc";
        QTest::newRow("text of any namespace")
            << QByteArray("<w:p><w:r><w:drawing><a:p><a:r><a:t>D</a:t></a:r></a:p></w:drawing><w:t>E</w:t></w:r></w:p>")
            << "DE\nD";
        QTest::newRow("nested paragraph counts twice")
            << QByteArray("<w:p><w:r><w:t>A</w:t><w:txbxContent><w:p><w:r><w:t>B</w:t></w:r></w:p></w:txbxContent>"
                          "<w:t>C</w:t></w:r></w:p>")
            << "ABC\nB";
        QTest::newRow("nested lines follow their outer line")
            << QByteArray("<w:p><w:r><w:t>A</w:t><w:txbxContent><w:p><w:r><w:t>B</w:t></w:r></w:p>"
                          "<w:p><w:r><w:t>C</w:t></w:r></w:p></w:txbxContent></w:r></w:p><w:p><w:r><w:t>E</w:t></w:r></w:p>")
            << "ABC\nB\nC\nE";
        QTest::newRow("only text elements") << QByteArray("<w:p><w:r><w:instrText>HYPERLINK</w:instrText>"
                                                          "<w:delText>gone</w:delText><w:t>kept</w:t></w:r></w:p>")
                                            << "kept";
        QTest::newRow("entities and CDATA") << QByteArray("<w:p><w:r><w:t xml:space=\"preserve\"> a &amp; &#233;"
                                                          "<![CDATA[<b>]]></w:t></w:r></w:p>")
                                            << " a & \u00E9<b>";
        QTest::newRow("undeclared prefix by local name") << QByteArray("<w:p><x:t>free</x:t></w:p>") << "free";
    }

    void read()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QCOMPARE(readDocx(makeZip({{"word/document.xml", wordDocument(body)}})), text);
        // A comment takes the part past the fast scanner to the full XML reader; both must agree.
        QCOMPARE(readDocx(makeZip({{"word/document.xml", wordDocument("<!-- -->" + body)}})), text);
    }

    void twoParagraphsAreOneInsert()
    {
        const QByteArray docx = makeZip({{"word/document.xml",
                                          wordDocument("<w:p><w:r><w:t>Hel</w:t></w:r><w:r><w:t>lo</w:t></w:r></w:p>"
                                                       "<w:p><w:r><w:t>World</w:t></w:r></w:p>")}});
        QCOMPARE(DocxHelper::getDocumentDataFromBytes(docx), QStringLiteral(R"([{"insert":"Hello\nWorld\n"}])"));
    }

    void withoutDocumentPartIsEmpty()
    {
        const QByteArray docx = makeZip({{"word/document.xml/", {}}, {"word/other.xml", wordDocument("<w:p/>")}});
        QCOMPARE(DocxHelper::getDocumentDataFromBytes(docx), QStringLiteral(R"([{"insert":"\n"}])"));
    }

    void refuses_data()
    {
        QTest::addColumn<QByteArray>("docx");
        QTest::addColumn<QString>("message");
        QTest::newRow("not an archive") << QByteArray("PK\x03\x04 this is no zip") << "Unsupported DOCX file: not a valid ZIP archive";
        QTest::newRow("empty file") << QByteArray() << "Unsupported DOCX file: not a valid ZIP archive";
        QTest::newRow("not well-formed") << makeZip({{"word/document.xml", wordDocument("<w:p><w:t>x</w:p>")}})
                                         << "Unsupported DOCX document: word/document.xml is not well-formed XML";
        QTest::newRow("entity expansion")
            << makeZip({{"word/document.xml",
                         "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                         "<d><p><t>&b;</t></p></d>"}})
            << "Unsupported DOCX document: word/document.xml declares a DTD";
        QTest::newRow("nesting too deep")
            << makeZip({{"word/document.xml", QByteArray("<e>").repeated(1100) + QByteArray("</e>").repeated(1100)}})
            << "Unsupported DOCX document: elements nested deeper than 1024 levels";
    }

    void damagedPartsAreRefused_data()
    {
        QTest::addColumn<int>("method");
        QTest::newRow("deflated") << int(ZIP_CM_DEFLATE);
        QTest::newRow("stored") << int(ZIP_CM_STORE);
    }

    // However the part is stored, its declared size and checksum must hold.
    void damagedPartsAreRefused()
    {
        QFETCH(int, method);
        const QByteArray docx =
            makeZip({{"word/document.xml", wordDocument("<w:p><w:r><w:t>Hello</w:t></w:r></w:p>"), method}});
        QCOMPARE(readDocx(docx), QStringLiteral("Hello"));
        const quint32 crc = readField(docx, HeaderField::crc);
        const quint32 size = readField(docx, HeaderField::uncompressedSize);
        for (const QByteArray &damaged : {patched(docx, HeaderField::crc, crc ^ 1),
                                          patched(docx, HeaderField::uncompressedSize, size - 1),
                                          patched(docx, HeaderField::uncompressedSize, size + 1)}) {
            const QString error = errorOf(damaged);
            QVERIFY2(error.startsWith("Unsupported DOCX file: "), qPrintable(error));
        }
    }

    void refuses()
    {
        QFETCH(QByteArray, docx);
        QFETCH(QString, message);
        const QString error = errorOf(docx);
        QVERIFY2(error.startsWith(message), qPrintable(error));
    }

    void refusesInflationBomb()
    {
        // 257 MiB of spaces compress to a few hundred KiB.
        QByteArray xml = wordDocument("<w:p><w:r><w:t>x</w:t></w:r></w:p>");
        xml.append(QByteArray(DocxHelper::maxDocumentPartSize + (1 << 20), ' '));
        const QByteArray docx = makeZip({{"word/document.xml", xml}});
        xml.clear();
        QVERIFY(docx.size() < 4 * 1024 * 1024);
        QVERIFY(errorOf(docx).startsWith("Unsupported DOCX file: word/document.xml is larger than 256 MiB"));
    }

    void writeThenReadGivesTheLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty script") << QStringList{""};
        QTest::newRow("mixed") << QStringList{"Grüße, café", "", "日本語", "Привет\tмир\t", "\tlead", "<&>\"'",
                                              "\U0001F600 \uFFFC", "  spaced  "};
    }

    void writeThenReadGivesTheLines()
    {
        QFETCH(QStringList, lines);
        QCOMPARE(PlainTextHelper::splitLines(readDocx(DocxHelper::writeDocumentData(lines)) + u'\n'), lines);
    }

    void writesAMinimalPackage()
    {
        const QByteArray docx = DocxHelper::writeDocumentData({"a"});
        QCOMPARE(DocxHelper::writeDocumentData({"a"}), docx);
        zip_error_t error;
        zip_source_t *source = zip_source_buffer_create(docx.constData(), zip_uint64_t(docx.size()), 0, &error);
        zip_t *archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        QVERIFY(archive);
        QCOMPARE(zip_get_num_entries(archive, 0), 3);
        QCOMPARE(QByteArray(zip_get_name(archive, 0, 0)), QByteArray("[Content_Types].xml"));
        QCOMPARE(QByteArray(zip_get_name(archive, 1, 0)), QByteArray("_rels/.rels"));
        QCOMPARE(QByteArray(zip_get_name(archive, 2, 0)), QByteArray("word/document.xml"));
        zip_discard(archive);
    }

    void controlCharactersStayWellFormed()
    {
        QCOMPARE(readDocx(DocxHelper::writeDocumentData({QStringLiteral("a\x01\x0c") + QChar(0xD800) + u'b'})),
                 QStringLiteral("a\uFFFD\uFFFD\uFFFDb"));
    }
};

KESTROVA_CORE_TEST_MAIN(TestDocxHelper)
#include "tst_docxhelper.moc"
