/*
 * Checks DocxHelper by reading packages, mostly built in memory from XML snippets, and comparing
 * the converter's content with the expected text. The small builders nest: snippets for
 * paragraphs, list items and levels go into parts, package() ties the parts together with
 * relationships, and makeZip() turns them into archive bytes. Results come back through
 * readDocx(), which insists on one plain insert, through markedContent(), which also shows
 * attributes, or through errorOf(), which turns a refusal into its message. Further rows read
 * fixture files from the data folder, and the last tests write documents and read them back. The
 * tests share no mutable state, so they can run in any order.
 */
#include "kestrovatest.h"

#include "formats/docxhelper.h"
#include "formats/plaintexthelper.h"
#include "formatstestutil.h"

#include <zip.h>

#include <cstring>
#include <utility>
#include <vector>

using namespace kestrova;

namespace {

const QString dataDir = QStringLiteral(KESTROVA_TEST_DATA_DIR);

// One archive entry. The name is a borrowed pointer, so the string behind it has to outlive the
// makeZip() call. A name ending in "/" makes a directory entry and its data is not written.
struct Part
{
    const char *name;
    QByteArray data;
    // Rows that don't care get a deflated entry; damagedPartsAreRefused sets it to cover stored
    // entries too.
    zip_int32_t method = ZIP_CM_DEFLATE;
};

// Writes the archive into a growable libzip memory buffer instead of a file, then copies the
// finished bytes out. Errors are not reported here, so a bad fixture shows up as a failing read in
// the test that uses it.
QByteArray makeZip(const std::vector<Part> &parts)
{
    // This error object receives failures from creating the buffer and opening the archive; libzip
    // wants it initialised before use.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_open_from_source takes over one reference to the buffer and zip_close drops it. This
    // extra reference keeps the written bytes alive until they are copied out; zip_source_free at
    // the end gives it back.
    zip_source_keep(buffer);
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    for (const Part &part : parts) {
        // The source only points at the part's data, and the final 0 tells libzip not to free it.
        // The data is read when the archive is closed, so `parts` must stay unchanged until then.
        zip_source_t *source = zip_source_buffer(archive, part.data.constData(), zip_uint64_t(part.data.size()), 0);
        if (std::strlen(part.name) && part.name[std::strlen(part.name) - 1] == '/')
            zip_dir_add(archive, part.name, 0);
        else // the fastest level keeps the large fixtures quick to build
            zip_set_file_compression(archive, zip_uint64_t(zip_file_add(archive, part.name, source, 0)), part.method,
                                     1);
    }
    // Compression and writing happen here, not when the entries were added, so the buffer has no
    // archive to read before this call.
    zip_close(archive);
    zip_source_open(buffer);
    // Seeking to the end and asking for the position gives the archive's size, so the array can be
    // allocated once, then the source is rewound for the read.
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
// Works on its own copy, so the caller's archive stays intact and can be patched again in another
// way. The value goes into both headers, so they still agree with each other and only disagree
// with the data.
QByteArray patched(QByteArray zip, HeaderField field, quint32 value)
{
    // Offsets within the local header. The central header has one more 2-byte field before these,
    // hence `local + 2` below: the checksum is at 14 and 16, the size at 22 and 24.
    const int local = field == HeaderField::crc ? 14 : 22;
    for (const auto &[signature, offset] : {std::pair{"PK\x03\x04", local}, std::pair{"PK\x01\x02", local + 2}}) {
        // The first match is taken, so this fits archives whose first entry is the one to damage.
        const qsizetype header = zip.indexOf(signature);
        // ZIP numbers are little-endian: 0x01020304 is stored as 04 03 02 01.
        for (int i = 0; i < 4; ++i)
            zip[header + offset + i] = char((value >> (8 * i)) & 0xFF);
    }
    return zip;
}

// Reads the field from the central header only; patched() uses the same offsets there.
quint32 readField(const QByteArray &zip, HeaderField field)
{
    const qsizetype at = zip.indexOf("PK\x01\x02") + (field == HeaderField::crc ? 16 : 24);
    quint32 value = 0;
    // Goes from the last byte to the first, so the stored bytes 04 03 02 01 give 0x01020304. The
    // cast to quint8 keeps a byte of 0x80 or more from being sign-extended over the higher bits.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(zip[at + i]);
    return value;
}

// Only the prefixes w and a are declared. Bodies that use x: or mc: therefore also test that
// elements with an undeclared prefix are still read. The body is inserted as raw XML, which lets
// tests put a comment in front of it.
QByteArray wordDocument(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
           "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><w:body>"
           + body + "</w:body></w:document>";
}

// A package whose relationships name its parts: the main part at `mainPart` and the given parts
// related to it by their types ("numbering", "styles", "footnotes", "endnotes").
QByteArray package(const QByteArray &body, const std::vector<std::pair<QByteArray, QByteArray>> &related = {},
                   const QByteArray &mainPart = "word/document.xml")
{
    // Holds the opening tag only; both relationship parts start with it and add their own closing
    // tag.
    const QByteArray relationships
        = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    const QByteArray type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // The target starts with "/", so it counts from the package root, whereas the related parts
    // below are named relative to the main part's folder.
    std::vector<Part> parts{{"_rels/.rels", relationships + "<Relationship Id=\"rId1\" Type=\"" + type
                                                + "officeDocument\" Target=\"/" + mainPart + "\"/></Relationships>"}};
    // "word/document.xml" gives "word/". Without a slash lastIndexOf returns -1 and the folder is
    // empty, which puts the parts at the package root.
    const QByteArray folder = mainPart.left(mainPart.lastIndexOf('/') + 1);
    QByteArray mainRelationships = relationships;
    // The parts' names live until the archive is written.
    std::vector<QByteArray> names;
    // Room for one name per related part plus the relationships part and the main part.
    names.reserve(related.size() + 2);
    for (const auto &[kind, xml] : related) {
        // The kind serves as file name, relationship id and last piece of the relationship type:
        // "styles" becomes word/styles.xml with the id "rstyles". A kind given twice would
        // therefore clash.
        names.push_back(folder + kind + ".xml");
        mainRelationships += "<Relationship Id=\"r" + kind + "\" Type=\"" + type + kind + "\" Target=\"" + kind
                             + ".xml\"/>";
        parts.push_back({names.back().constData(), xml});
    }
    // The main part's relationships lie in a _rels folder beside it, so word/document.xml gives
    // word/_rels/document.xml.rels.
    names.push_back(folder + "_rels/" + mainPart.mid(folder.size()) + ".rels");
    parts.push_back({names.back().constData(), mainRelationships + "</Relationships>"});
    names.push_back(mainPart);
    parts.push_back({names.back().constData(), wordDocument(body)});
    return makeZip(parts);
}

// Wraps the content in a root element of the given name, so wordPart("styles", ...) gives a
// complete w:styles part for package().
QByteArray wordPart(const char *root, const QByteArray &content)
{
    return QByteArray("<w:") + root + " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
           + content + "</w:" + root + ">";
}

// The text is not escaped, so callers pass valid XML text. With no properties the w:pPr element is
// left out altogether rather than written empty.
QByteArray paragraph(const QByteArray &text, const QByteArray &properties = {})
{
    return "<w:p>" + (properties.isEmpty() ? QByteArray() : "<w:pPr>" + properties + "</w:pPr>") + "<w:r><w:t>" + text
           + "</w:t></w:r></w:p>";
}

// A paragraph numbered directly by its own properties. Levels count from 0, and numId refers to a
// w:num of the numbering part, not to a w:abstractNum.
QByteArray listItem(int numId, int level, const QByteArray &text)
{
    return paragraph(text, "<w:numPr><w:ilvl w:val=\"" + QByteArray::number(level) + "\"/><w:numId w:val=\""
                               + QByteArray::number(numId) + "\"/></w:numPr>");
}

// One level of a list definition, starting at 1. The index counts from 0 but the placeholders in
// the text count from 1, so "%2)" shows the number of level 1. `more` takes the optional elements,
// such as a separator or a bullet font.
QByteArray level(int index, const QByteArray &format, const QByteArray &text, const QByteArray &more = {})
{
    return "<w:lvl w:ilvl=\"" + QByteArray::number(index) + "\"><w:start w:val=\"1\"/><w:numFmt w:val=\"" + format
           + "\"/><w:lvlText w:val=\"" + text + "\"/>" + more + "</w:lvl>";
}

// Goes through contentText(), so a read that gives several inserts or any attribute fails the test
// as well as a wrong text.
QString readDocx(const QByteArray &docx)
{
    return contentText(DocxHelper::getDocumentDataFromBytes(docx));
}

// Gives an empty string when the read succeeds, so comparing with a message also fails for a
// document that was wrongly accepted. Exceptions not derived from std::runtime_error pass through
// to the test framework.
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

// Qt Test pairs each slot with the one of the same name plus "_data": the latter fills a table and
// the test runs once per row. The column names there must match the names and types in QFETCH.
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
        // Both forms of an empty paragraph, self-closed and with nothing but properties, must give
        // a line of their own, hence three line feeds between A and B.
        QTest::newRow("empty paragraph") << QByteArray("<w:p><w:r><w:t>A</w:t></w:r></w:p><w:p/><w:p><w:pPr/></w:p>"
                                                       "<w:p><w:r><w:t>B</w:t></w:r></w:p>")
                                         << "A\n\n\nB";
        // The w:tab inside w:tabs defines a tab stop and must not be read as a tab character; the
        // one in the run must.
        QTest::newRow("tab and break elements")
            << QByteArray("<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr>"
                          "<w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t></w:r></w:p>")
            << "a\tb\nc";
        // The drawing's text belongs to the outer paragraph, giving "DE", and its own a:p then
        // adds the line "D".
        QTest::newRow("text of any namespace")
            << QByteArray("<w:p><w:r><w:drawing><a:p><a:r><a:t>D</a:t></a:r></a:p></w:drawing><w:t>E</w:t></w:r></w:p>")
            << "DE\nD";
        // The text box sits inside the paragraph, so B is read in place as part of "ABC" and again
        // as its own line afterwards.
        QTest::newRow("nested paragraph counts twice")
            << QByteArray("<w:p><w:r><w:t>A</w:t><w:txbxContent><w:p><w:r><w:t>B</w:t></w:r></w:p></w:txbxContent>"
                          "<w:t>C</w:t></w:r></w:p>")
            << "ABC\nB";
        // Lines of inner paragraphs wait until the outer one is complete, then come in document
        // order and before the next outer paragraph.
        QTest::newRow("nested lines follow their outer line") << QByteArray(
            "<w:p><w:r><w:t>A</w:t><w:txbxContent><w:p><w:r><w:t>B</w:t></w:r></w:p>"
            "<w:p><w:r><w:t>C</w:t></w:r></w:p></w:txbxContent></w:r></w:p><w:p><w:r><w:t>E</w:t></w:r></w:p>")
                                                              << "ABC\nB\nC\nE";
        QTest::newRow("only text elements") << QByteArray("<w:p><w:r><w:instrText>HYPERLINK</w:instrText>"
                                                          "<w:delText>gone</w:delText><w:t>kept</w:t></w:r></w:p>")
                                            << "kept";
        // A named entity, a numeric reference and a CDATA section within one element must join
        // into one text, with the leading space kept and "<b>" taken literally.
        QTest::newRow("entities and CDATA") << QByteArray("<w:p><w:r><w:t xml:space=\"preserve\"> a &amp; &#233;"
                                                          "<![CDATA[<b>]]></w:t></w:r></w:p>")
                                            << " a & \u00E9<b>";
        QTest::newRow("undeclared prefix by local name") << QByteArray("<w:p><x:t>free</x:t></w:p>") << "free";
    }

    void read()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        // These archives hold no relationships, so the main part has to be found under its usual
        // name, word/document.xml.
        QCOMPARE(readDocx(makeZip({{"word/document.xml", wordDocument(body)}})), text);
        // A comment takes the part past the fast scanner to the full XML reader; both must agree.
        QCOMPARE(readDocx(makeZip({{"word/document.xml", wordDocument("<!-- -->" + body)}})), text);
    }

    // Word's automatic numbering written as the labels Word shows, counted per list and level.
    void listLabels_data()
    {
        const QByteArray bullets = "<w:rPr><w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\"/></w:rPr>";
        const QByteArray wingdings = "<w:rPr><w:rFonts w:ascii=\"Wingdings\" w:hAnsi=\"Wingdings\"/></w:rPr>";
        // Lists 1, 3 and 6 share definition 1, which lets the rows tell counters of a definition
        // from those of a single list. List 3 differs by its start override. Definition 7 has no
        // levels of its own and only names the style Outline, which leads through list 8 to
        // definition 8.
        const QByteArray numbering = wordPart(
            "numbering",
            "<w:abstractNum w:abstractNumId=\"1\">" + level(0, "decimal", "%1.") + level(1, "lowerLetter", "%2)")
                + level(2, "lowerRoman", "%3.") + "</w:abstractNum>"
                + "<w:abstractNum w:abstractNumId=\"2\">" + level(0, "bullet", "\xEF\x82\xB7", bullets)
                + level(1, "bullet", "\xC2\xB7", bullets) + level(2, "bullet", "\xEF\x82\xA7", wingdings)
                + level(3, "bullet", "o", "<w:rPr><w:rFonts w:ascii=\"Courier New\" w:hAnsi=\"Courier New\"/></w:rPr>")
                + "</w:abstractNum>"
                + "<w:abstractNum w:abstractNumId=\"3\">"
                + level(0, "upperRoman", "%1.", "<w:suff w:val=\"space\"/>")
                + level(1, "decimal", "%1.%2.", "<w:isLgl/><w:suff w:val=\"nothing\"/>") + "</w:abstractNum>"
                + "<w:abstractNum w:abstractNumId=\"4\">" + level(0, "decimal", "%1.")
                + level(1, "decimal", "%2.", "<w:lvlRestart w:val=\"0\"/>") + "</w:abstractNum>"
                + "<w:abstractNum w:abstractNumId=\"7\"><w:numStyleLink w:val=\"Outline\"/></w:abstractNum>"
                + "<w:abstractNum w:abstractNumId=\"8\"><w:styleLink w:val=\"Outline\"/>"
                + level(0, "upperLetter", "%1.") + "</w:abstractNum>"
                + "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"1\"/></w:num>"
                + "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"2\"/></w:num>"
                + "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"1\"/>"
                  "<w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"5\"/></w:lvlOverride></w:num>"
                + "<w:num w:numId=\"4\"><w:abstractNumId w:val=\"3\"/></w:num>"
                + "<w:num w:numId=\"5\"><w:abstractNumId w:val=\"4\"/></w:num>"
                + "<w:num w:numId=\"6\"><w:abstractNumId w:val=\"1\"/></w:num>"
                + "<w:num w:numId=\"7\"><w:abstractNumId w:val=\"7\"/></w:num>"
                + "<w:num w:numId=\"8\"><w:abstractNumId w:val=\"8\"/></w:num>");
        // ListNumber gives a list without a level, which then means level 0, and ListNumber2 has
        // nothing but its base style. Outline is the numbering style that definition 7 links to.
        const QByteArray styles = wordPart(
            "styles",
            "<w:style w:type=\"paragraph\" w:styleId=\"ListNumber\"><w:pPr><w:numPr><w:numId w:val=\"1\"/>"
            "</w:numPr></w:pPr></w:style>"
            "<w:style w:type=\"paragraph\" w:styleId=\"ListNumber2\"><w:basedOn w:val=\"ListNumber\"/></w:style>"
            "<w:style w:type=\"numbering\" w:styleId=\"Outline\"><w:pPr><w:numPr><w:numId w:val=\"8\"/>"
            "</w:numPr></w:pPr></w:style>");
        QTest::addColumn<QByteArray>("docx");
        QTest::addColumn<QString>("text");
        // Each row gets the same numbering and styles parts, so a row differs from the others by
        // its body alone.
        const auto row = [&](const char *name, const QByteArray &body, const QString &text) {
            QTest::newRow(name) << package(body, {{"numbering", numbering}, {"styles", styles}}) << text;
        };
        // Level 1 counts a), b) under "One" and starts over at a) after "Two", because an item of
        // a higher level resets the levels below it.
        row("levels", listItem(1, 0, "One") + listItem(1, 1, "Sub") + listItem(1, 1, "Sub") + listItem(1, 2, "Deep")
                          + listItem(1, 0, "Two") + listItem(1, 1, "Again"),
            "1.\tOne\na)\tSub\nb)\tSub\ni.\tDeep\n2.\tTwo\na)\tAgain");
        // List 3 restarts at its override, 5, and goes on to 6. List 6 has no override, so it
        // carries on from list 1 with 3 rather than from the 6 just used.
        row("start override restarts, a plain instance continues",
            listItem(1, 0, "A") + listItem(1, 0, "B") + listItem(3, 0, "C") + listItem(3, 0, "D") + listItem(6, 0, "E"),
            "1.\tA\n2.\tB\n5.\tC\n6.\tD\n3.\tE");
        // The bullet's character means something only together with its font, so the expected
        // labels are ordinary Unicode bullets. The first two levels hold different characters but
        // must give the same bullet.
        row("symbol font bullets",
            listItem(2, 0, "A") + listItem(2, 1, "B") + listItem(2, 2, "C") + listItem(2, 3, "D"),
            "\u2022\tA\n\u2022\tB\n\u25AA\tC\n\u25E6\tD");
        // Definition 3 counts level 0 in Roman numerals, yet w:isLgl makes level 1 show it as a
        // decimal: "1.1." and not "I.1.". The separators are a space after "I." and nothing after
        // "1.1.", in place of the usual tab.
        row("legal numbers and separators", listItem(4, 0, "A") + listItem(4, 1, "B"), "I. A\n1.1.B");
        // With w:lvlRestart set to 0, level 1 keeps counting past the new item of level 0, so D is
        // 2. where the default would give 1. again.
        row("no restart after a higher level", listItem(5, 0, "A") + listItem(5, 1, "B") + listItem(5, 0, "C")
                                                    + listItem(5, 1, "D"),
            "1.\tA\n1.\tB\n2.\tC\n2.\tD");
        // Neither paragraph names a list itself. Both reach list 1 through their styles and share
        // its counter, so B becomes 2.
        row("numbered by the paragraph style and its base",
            paragraph("A", "<w:pStyle w:val=\"ListNumber\"/>") + paragraph("B", "<w:pStyle w:val=\"ListNumber2\"/>"),
            "1.\tA\n2.\tB");
        // A direct numId of 0 overrides the style's list, leaving the text without label and
        // without tab.
        row("list zero takes the style's numbering away",
            paragraph("A", "<w:pStyle w:val=\"ListNumber\"/><w:numPr><w:numId w:val=\"0\"/></w:numPr>"), "A");
        // The lookup goes from list 7 to definition 7, the style Outline, list 8 and definition 8,
        // whose upper-case letters give A. and B.
        row("definition linked through a numbering style", listItem(7, 0, "X") + listItem(7, 0, "Y"), "A.\tX\nB.\tY");
        // No w:num has this id, so the paragraph is read as plain text instead of failing the
        // whole document.
        row("unknown list", listItem(99, 0, "A"), "A");
    }

    void listLabels()
    {
        QFETCH(QByteArray, docx);
        QFETCH(QString, text);
        QCOMPARE(readDocx(docx), text);
    }

    // What the author hid, deleted or moved away is not read out; drop caps join their paragraph.
    void hiddenAndChanged_data()
    {
        const QByteArray hiddenRun = "<w:r><w:rPr><w:vanish/></w:rPr><w:t>secret </w:t></w:r>";
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("hidden run") << "<w:p><w:r><w:t>Shown </w:t></w:r>" + hiddenRun
                + "<w:r><w:t>text</w:t></w:r></w:p>"
                                    << "Shown text";
        // The presence of w:vanish is not enough to hide a run; its value can turn it off.
        QTest::newRow("vanish switched off")
            << QByteArray("<w:p><w:r><w:rPr><w:vanish w:val=\"0\"/></w:rPr><w:t>shown</w:t></w:r></w:p>") << "shown";
        QTest::newRow("special vanish")
            << QByteArray("<w:p><w:r><w:rPr><w:specVanish/></w:rPr><w:t>x</w:t></w:r><w:r><w:t>y</w:t></w:r></w:p>")
            << "y";
        // The style Secret comes from the styles part that hiddenAndChanged() adds. The tab in the
        // hidden run has to go along with the text.
        QTest::newRow("hidden by character style")
            << QByteArray("<w:p><w:r><w:rPr><w:rStyle w:val=\"Secret\"/></w:rPr><w:t>x</w:t><w:tab/></w:r>"
                          "<w:r><w:t>y</w:t></w:r></w:p>")
            << "y";
        // The style Note hides both text and paragraph mark. B vanishes entirely; C switches its
        // run back on, but its mark stays hidden, so D joins it as "CD".
        QTest::newRow("run shown in a hidden paragraph style")
            << paragraph("A") + paragraph("B", "<w:pStyle w:val=\"Note\"/>")
                   + "<w:p><w:pPr><w:pStyle w:val=\"Note\"/></w:pPr><w:r><w:rPr><w:vanish w:val=\"false\"/></w:rPr>"
                     "<w:t>C</w:t></w:r></w:p>"
                   + paragraph("D")
            << "A\nCD";
        // The w:rPr inside w:pPr formats the paragraph mark, not the text, so A stays visible and
        // just loses its line break.
        QTest::newRow("hidden paragraph mark joins the next paragraph")
            << paragraph("A", "<w:rPr><w:vanish/></w:rPr>") + paragraph("B") << "AB";
        // With the mark and all the text hidden, not even an empty line may remain between A and
        // C.
        QTest::newRow("wholly hidden paragraph leaves no line")
            << paragraph("A") + "<w:p><w:pPr><w:rPr><w:vanish/></w:rPr></w:pPr>" + hiddenRun + "</w:p>" + paragraph("C")
            << "A\nC";
        // w:rPrChange records the properties from before a tracked change, so the w:vanish inside
        // it no longer counts.
        QTest::newRow("former properties do not apply")
            << QByteArray("<w:p><w:r><w:rPr><w:rPrChange><w:rPr><w:vanish/></w:rPr></w:rPrChange></w:rPr><w:t>x</w:t>"
                          "</w:r></w:p>")
            << "x";
        QTest::newRow("moved text only at its new place")
            << QByteArray("<w:p><w:moveFrom><w:r><w:t>Moved </w:t></w:r></w:moveFrom><w:r><w:t>stays</w:t></w:r></w:p>"
                          "<w:p><w:moveTo><w:r><w:t>Moved</w:t></w:r></w:moveTo></w:p>")
            << "stays\nMoved";
        // The mark itself is flagged as moved, which is why no empty line is left, unlike a
        // paragraph that merely has no text.
        QTest::newRow("paragraph moved away leaves no line")
            << paragraph("A") + "<w:p><w:pPr><w:rPr><w:moveFrom w:id=\"1\"/></w:rPr></w:pPr><w:moveFrom><w:r>"
                                "<w:t>Gone</w:t></w:r></w:moveFrom></w:p>" + paragraph("B")
            << "A\nB";
        QTest::newRow("deleted paragraph mark joins")
            << paragraph("A", "<w:rPr><w:del w:id=\"2\"/></w:rPr>") + paragraph("B") << "AB";
        QTest::newRow("inserted text kept") << QByteArray("<w:p><w:ins><w:r><w:t>new</w:t></w:r></w:ins></w:p>")
                                            << "new";
        // The dropped initial is a framed paragraph of its own and must join the following one
        // without a line break, or "Tonight" would be torn apart.
        QTest::newRow("drop cap") << paragraph("T", "<w:framePr w:dropCap=\"drop\" w:lines=\"3\"/>")
                                             + paragraph("onight we begin.") + paragraph("Next")
                                  << "Tonight we begin.\nNext";
        // A frame alone is no reason to join; the value "none" keeps the two lines apart.
        QTest::newRow("frame without drop cap") << paragraph("T", "<w:framePr w:dropCap=\"none\"/>") + paragraph("o")
                                                << "T\no";
        // Choice and Fallback hold the same content for different readers, so reading both would
        // give "XX".
        QTest::newRow("alternate rendering read once")
            << QByteArray("<w:p><w:r><mc:AlternateContent><mc:Choice><w:t>X</w:t></mc:Choice>"
                          "<mc:Fallback><w:t>X</w:t></mc:Fallback></mc:AlternateContent></w:r></w:p>")
            << "X";
        QTest::newRow("symbol character") << QByteArray("<w:p><w:r><w:sym w:font=\"Wingdings\" w:char=\"F0FC\"/>"
                                                        "<w:t> done</w:t></w:r></w:p>")
                                          << "\u2713 done";
    }

    void hiddenAndChanged()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        // The rows refer to Secret for runs and Note for paragraphs, so both styles have to be in
        // the package of each row.
        const QByteArray styles = wordPart(
            "styles", "<w:style w:type=\"character\" w:styleId=\"Secret\"><w:rPr><w:vanish/></w:rPr></w:style>"
                      "<w:style w:type=\"paragraph\" w:styleId=\"Note\"><w:rPr><w:vanish/></w:rPr></w:style>");
        QCOMPARE(readDocx(package(body, {{"styles", styles}})), text);
        // The full XML reader agrees.
        QCOMPARE(readDocx(package("<!-- -->" + body, {{"styles", styles}})), text);
    }

    // Notes are numbered in the text as Word numbers them and listed after it.
    void notes()
    {
        // Note 5 has its own mark, a leading space and two paragraphs. The separator is no real
        // note, and note 7 is never referred to, so neither may be listed.
        const QByteArray footnotes
            = wordPart("footnotes",
                       "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
                       "<w:footnote w:id=\"5\"><w:p><w:r><w:footnoteRef/></w:r><w:r><w:t xml:space=\"preserve\"> "
                       "First.</w:t></w:r></w:p><w:p><w:r><w:t>More.</w:t></w:r></w:p></w:footnote>"
                       "<w:footnote w:id=\"6\"><w:p><w:r><w:t>Starred.</w:t></w:r></w:p></w:footnote>"
                       "<w:footnote w:id=\"7\"><w:p><w:r><w:t>Unused.</w:t></w:r></w:p></w:footnote>");
        // Here the text follows the mark without a space, while footnote 5 brings one; both must
        // come out with exactly one.
        const QByteArray endnotes = wordPart(
            "endnotes", "<w:endnote w:id=\"2\"><w:p><w:r><w:endnoteRef/><w:t>Late.</w:t></w:r></w:p></w:endnote>");
        // Footnote 5 is numbered 1 and the endnote i, each kind with its own count and format.
        // Footnote 6 has a custom mark, so it takes no number and the "*" is the run's own text.
        const QByteArray body =
            "<w:p><w:r><w:t>A</w:t></w:r><w:r><w:footnoteReference w:id=\"5\"/></w:r><w:r><w:t> b</w:t></w:r>"
            "<w:r><w:endnoteReference w:id=\"2\"/></w:r><w:r><w:footnoteReference w:customMarkFollows=\"1\" "
            "w:id=\"6\"/><w:t>*</w:t></w:r></w:p><w:p><w:r><w:t>c</w:t></w:r></w:p>";
        // The notes follow the body after an empty line, in the order of their references, which
        // mixes footnotes and endnotes.
        QCOMPARE(readDocx(package(body, {{"footnotes", footnotes}, {"endnotes", endnotes}})),
                 QStringLiteral("A1 bi*\nc\n\n1 First.\nMore.\ni Late.\n* Starred."));
        // Without their parts the marks stay.
        QCOMPARE(readDocx(package(body)), QStringLiteral("A1 bi*\nc"));
    }

    // The main part is the one the package's relationship names, and its own relationships
    // are resolved from its folder.
    void mainPartByRelationship()
    {
        const QByteArray numbering
            = wordPart("numbering",
                       "<w:abstractNum w:abstractNumId=\"1\">" + level(0, "decimal", "%1.") + "</w:abstractNum>"
                           + "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"1\"/></w:num>");
        // package() puts the numbering at content/numbering.xml here. A reader that assumed the
        // word folder would lose the label or the whole text.
        const QByteArray docx = package(listItem(1, 0, "Elsewhere"), {{"numbering", numbering}}, "content/main.xml");
        QCOMPARE(readDocx(docx), QStringLiteral("1.\tElsewhere"));
    }

    void readsWhatWritersWrite_data()
    {
        // The files are fixtures named after the programs in the row names, so they bring XML that
        // the hand-built snippets do not cover.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::newRow("LibreOffice lists")
            << "lists-libreoffice.docx"
            << "1.\tWelcome\n2.\tOur guests\na.\tFirst guest\nb.\tSecond guest\n3.\tGoodbye\n"
               "\u2022\tApples\n\u2022\tPears\n\u2022\tGreen pears\niv.\tFour\nv.\tFive";
        QTest::newRow("pandoc lists") << "lists-pandoc.docx"
                                      << "1.\tWelcome\n2.\tOur guests\na.\tFirst guest\nb.\tSecond guest\n3.\tGoodbye\n"
                                         "\u2022\tApples\n\u2022\tPears\n\u2013\tGreen pears\nRestart:\n1.\tOne again\n"
                                         "2.\tTwo again";
        QTest::newRow("LibreOffice notes") << "notes-libreoffice.docx"
                                           << "Rivers1 and lakesi.\n\n1 A footnote.\ni An endnote.";
        QTest::newRow("pandoc notes")
            << "notes-pandoc.docx"
            << "Tonight we talk1 about rivers.\nSecond paragraph2 ends here.\n\n1 First note.\n"
               "2 Second note in two paragraphs.\nReally.";
        // A table is read as lines in document order, with the nested table's cells between the
        // outer cell's text and the next cell.
        QTest::newRow("LibreOffice nested table") << "tables-libreoffice.docx"
                                                  << "Before\nCell A\nCell B\nOuter\nDeep A\nDeep B\n\nCell D\nAfter";
        QTest::newRow("LibreOffice link") << "link-libreoffice.docx" << "Visit our site today.";
    }

    void readsWhatWritersWrite()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        // A link keeps its style's colour and underline.
        QCOMPARE(contentPlainText(DocxHelper::getDocumentData(dataDir + u'/' + file)), text);
    }

    void readsFormatting_data()
    {
        // Each row names a fragment in the notation of markedContent() and looks for it in the
        // same file, so other paragraphs of the file do not matter here.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("marked");
        const QString libreOffice = QStringLiteral("formatting-libreoffice.docx");
        // The surrounding words without brackets show that the bold attribute does not spread
        // beyond its run.
        QTest::newRow("plain text stays plain") << libreOffice << "plain [bold|bold] end\n";
        QTest::newRow("italic") << libreOffice << "[italic|italic]";
        QTest::newRow("underline") << libreOffice << "[underline|underline]";
        QTest::newRow("strike") << libreOffice << "[strike|strike]";
        QTest::newRow("colour") << libreOffice << "[red|color=\"#ff0000\"]";
        QTest::newRow("highlight") << libreOffice << "[marked|background=\"#ffff00\"]";
        // Alignment belongs to the paragraph and is carried by its closing line feed, so the text
        // before it stays without attributes.
        QTest::newRow("centred") << libreOffice << "centred[\n|align=\"center\"]";
        QTest::newRow("right") << libreOffice << "right[\n|align=\"right\"]";
        QTest::newRow("justified") << libreOffice << "justified[\n|align=\"justify\"]";
    }

    // Formatting through styles and defaults, in packages built by hand.
    void readsStyledFormatting_data()
    {
        // The layers to resolve, from weakest to strongest: defaults that make everything italic
        // and justified, the style Title, Sub based on it with bold taken back, and the character
        // style Mark, which turns italic off.
        const QByteArray styles = wordPart(
            "styles", "<w:docDefaults><w:rPrDefault><w:rPr><w:i/></w:rPr></w:rPrDefault>"
                                  "<w:pPrDefault><w:pPr><w:jc w:val=\"both\"/></w:pPr></w:pPrDefault></w:docDefaults>"
                                  "<w:style w:type=\"paragraph\" w:styleId=\"Title\"><w:pPr><w:jc w:val=\"center\"/>"
                                  "</w:pPr><w:rPr><w:b/><w:color w:val=\"00FF00\"/></w:rPr></w:style>"
                                  "<w:style w:type=\"paragraph\" w:styleId=\"Sub\"><w:basedOn w:val=\"Title\"/>"
                                  "<w:rPr><w:b w:val=\"0\"/></w:rPr></w:style>"
                                  "<w:style w:type=\"character\" w:styleId=\"Mark\"><w:rPr>"
                                  "<w:highlight w:val=\"cyan\"/><w:i w:val=\"false\"/></w:rPr></w:style>");
        QTest::addColumn<QByteArray>("package");
        const auto withStyles = [&styles](const QByteArray &body) { return package(body, {{"styles", styles}}); };
        QTest::addColumn<QString>("marked");
        QTest::newRow("document defaults") << withStyles(paragraph("a")) << "[a|italic][\n|align=\"justify\"]";
        QTest::newRow("paragraph style")
            << withStyles(paragraph("a", "<w:pStyle w:val=\"Title\"/>"))
            << "[a|bold,italic,color=\"#00ff00\"][\n|align=\"center\"]";
        // Sub overrides bold alone; the colour and centring still come from Title and the italics
        // from the document defaults.
        QTest::newRow("based on, switched off")
            << withStyles(paragraph("a", "<w:pStyle w:val=\"Sub\"/>"))
            << "[a|italic,color=\"#00ff00\"][\n|align=\"center\"]";
        // The attributes are compared in the order the converter writes them, not by name: colour
        // comes before background here.
        QTest::newRow("character style over paragraph style")
            << withStyles("<w:p><w:pPr><w:pStyle w:val=\"Title\"/></w:pPr><w:r><w:rPr><w:rStyle w:val=\"Mark\"/>"
                          "</w:rPr><w:t>a</w:t></w:r></w:p>")
            << "[a|bold,color=\"#00ff00\",background=\"#00ffff\"][\n|align=\"center\"]";
        // Direct settings undo every inherited one. Left alignment and the colour "auto" count as
        // the default and leave no attribute, and a double strike is read as a plain strike.
        QTest::newRow("direct over styles")
            << withStyles("<w:p><w:pPr><w:pStyle w:val=\"Title\"/><w:jc w:val=\"left\"/></w:pPr><w:r><w:rPr>"
                          "<w:b w:val=\"0\"/><w:i w:val=\"0\"/><w:color w:val=\"auto\"/><w:u w:val=\"single\"/>"
                          "<w:dstrike/></w:rPr><w:t>a</w:t></w:r></w:p>")
            << "[a|underline,strike]\n";
        // "end" is read as right alignment, "none" cancels an underline, and the fill of a shading
        // becomes the background just like a highlight does.
        QTest::newRow("underline none, shading")
            << withStyles("<w:p><w:pPr><w:jc w:val=\"end\"/></w:pPr><w:r><w:rPr><w:i w:val=\"0\"/>"
                          "<w:u w:val=\"none\"/><w:shd w:val=\"clear\" w:fill=\"FF0000\"/></w:rPr><w:t>a</w:t>"
                          "</w:r></w:p>")
            << "[a|background=\"#ff0000\"][\n|align=\"right\"]";
        QTest::newRow("former properties do not apply")
            << withStyles("<w:p><w:pPr><w:jc w:val=\"left\"/></w:pPr><w:r><w:rPr><w:i w:val=\"0\"/>"
                          "<w:rPrChange><w:rPr><w:b/></w:rPr></w:rPrChange></w:rPr><w:t>a</w:t></w:r></w:p>")
            << "a\n";
    }

    void readsStyledFormatting()
    {
        // This declares a local variable that hides the helper function package() for the rest of
        // the method; the name has to match the column.
        QFETCH(QByteArray, package);
        QFETCH(QString, marked);
        // Compares the entire content, so an unexpected extra attribute fails too, unlike the
        // search in readsFormatting().
        QCOMPARE(markedContent(DocxHelper::getDocumentDataFromBytes(package)), marked);
    }

    void readsFormatting()
    {
        QFETCH(QString, file);
        QFETCH(QString, marked);
        const QString content = markedContent(DocxHelper::getDocumentData(dataDir + u'/' + file));
        // The content is passed as the message, so a failing row shows what was really read.
        QVERIFY2(content.contains(marked), qPrintable(content));
    }

    void twoParagraphsAreOneInsert()
    {
        const QByteArray docx = makeZip({{"word/document.xml",
                                          wordDocument("<w:p><w:r><w:t>Hel</w:t></w:r><w:r><w:t>lo</w:t></w:r></w:p>"
                                                       "<w:p><w:r><w:t>World</w:t></w:r></w:p>")}});
        // Compares the JSON literally, so its spacing counts as well. In the raw string "\n" is
        // the two-character JSON escape, not a line feed.
        QCOMPARE(DocxHelper::getDocumentDataFromBytes(docx), QStringLiteral(R"([{"insert":"Hello\nWorld\n"}])"));
    }

    // A package without a main part is not read as an empty script.
    void withoutMainPartFails()
    {
        const QByteArray relationships
            = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
              "Id=\"a\" "
              "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
              "Target=\"word/missing.xml\"/></Relationships>";
        // The first archive has just a directory entry of the main part's name, the second a
        // relationship to a part that does not exist. The readable word/other.xml must not be
        // picked up in its place.
        for (const QByteArray &docx :
             {makeZip({{"word/document.xml/", {}}, {"word/other.xml", wordDocument("<w:p/>")}}),
              makeZip({{"_rels/.rels", relationships}, {"word/other.xml", wordDocument("<w:p/>")}})})
            QCOMPARE(errorOf(docx), QStringLiteral("Unsupported DOCX file: it holds no main document part"));
    }

    void refuses_data()
    {
        QTest::addColumn<QByteArray>("docx");
        QTest::addColumn<QString>("message");
        // Starts with the signature of a local header but has no central directory, so looking at
        // the first bytes is not enough.
        QTest::newRow("not an archive") << QByteArray("PK\x03\x04 this is no zip")
                                        << "Unsupported DOCX file: not a valid ZIP archive";
        QTest::newRow("empty file") << QByteArray() << "Unsupported DOCX file: not a valid ZIP archive";
        QTest::newRow("not well-formed") << makeZip({{"word/document.xml", wordDocument("<w:p><w:t>x</w:p>")}})
                                         << "Unsupported DOCX document: word/document.xml is not well-formed XML";
        // The entities would grow to just 40 characters, so this row shows that the declaration
        // itself is refused, however small its expansion.
        QTest::newRow("entity expansion")
            << makeZip({{"word/document.xml",
                         "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                         "<d><p><t>&b;</t></p></d>"}})
            << "Unsupported DOCX document: word/document.xml declares a DTD";
        // 1100 levels exceed the limit of 1024 while the XML is otherwise well-formed, so depth is
        // the sole reason for the refusal.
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
        // The undamaged archive must be readable first; otherwise the errors below would prove
        // nothing about the patched fields.
        QCOMPARE(readDocx(docx), QStringLiteral("Hello"));
        const quint32 crc = readField(docx, HeaderField::crc);
        const quint32 size = readField(docx, HeaderField::uncompressedSize);
        // A checksum off by one bit, and a size one byte too small and one too large, since both
        // directions must be noticed.
        for (const QByteArray &damaged : {patched(docx, HeaderField::crc, crc ^ 1),
                                          patched(docx, HeaderField::uncompressedSize, size - 1),
                                          patched(docx, HeaderField::uncompressedSize, size + 1)}) {
            const QString error = errorOf(damaged);
            // Only the common prefix is checked, as the three kinds of damage need not give the
            // same message. An accepted archive gives an empty error and fails here.
            QVERIFY2(error.startsWith("Unsupported DOCX file: "), qPrintable(error));
        }
    }

    void refuses()
    {
        QFETCH(QByteArray, docx);
        QFETCH(QString, message);
        const QString error = errorOf(docx);
        // Comparing the start alone leaves the converter free to add details after the message.
        QVERIFY2(error.startsWith(message), qPrintable(error));
    }

    void refusesInflationBomb()
    {
        // 257 MiB of spaces compress to a few hundred KiB.
        QByteArray xml = wordDocument("<w:p><w:r><w:t>x</w:t></w:r></w:p>");
        // Goes 1 MiB beyond the limit. White space after the root element is valid XML, so nothing
        // but the size can cause the refusal.
        xml.append(QByteArray(DocxHelper::maxDocumentPartSize + (1 << 20), ' '));
        const QByteArray docx = makeZip({{"word/document.xml", xml}});
        // Releases the large buffer before the read; the copy held by the part list went away with
        // the statement above.
        xml.clear();
        // Makes sure the archive itself is small, so the refusal below comes from the size of the
        // unpacked part and not of the file.
        QVERIFY(docx.size() < 4 * 1024 * 1024);
        QVERIFY(errorOf(docx).startsWith("Unsupported DOCX file: word/document.xml is larger than 256 MiB"));
    }

    void writeThenReadGivesTheLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        // An empty script is one empty line, not an empty list.
        QTest::newRow("empty script") << QStringList{""};
        // Covers what could get lost on the way: empty lines, tabs at either end, outer spaces,
        // markup characters, and a character beyond 16 bits.
        QTest::newRow("mixed") << QStringList{
            "Grüße, café", "", "日本語", "Привет\tмир\t", "\tlead", "<&>\"'", "\U0001F600 \uFFFC", "  spaced  "};
    }

    void writeThenReadGivesTheLines()
    {
        QFETCH(QStringList, lines);
        // readDocx() drops the closing line feed that splitLines() expects at the end of the last
        // line, so it is put back first. For a single empty line that is "" plus "\n", which
        // splits into one empty line again.
        QCOMPARE(PlainTextHelper::splitLines(readDocx(DocxHelper::writeDocumentData(lines)) + u'\n'), lines);
    }

    void writesAMinimalPackage()
    {
        const QByteArray docx = DocxHelper::writeDocumentData({"a"});
        // Writing the same lines twice must give identical bytes, so nothing that varies between
        // calls may enter the package.
        QCOMPARE(DocxHelper::writeDocumentData({"a"}), docx);
        zip_error_t error;
        // The source reads straight from docx without copying, so docx has to live until the
        // archive is discarded.
        zip_source_t *source = zip_source_buffer_create(docx.constData(), zip_uint64_t(docx.size()), 0, &error);
        // ZIP_CHECKCONS makes libzip apply stricter consistency checks on opening, which a merely
        // readable archive could fail.
        zip_t *archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        QVERIFY(archive);
        // The count and the names by index pin down both the set of parts and their order in the
        // archive.
        QCOMPARE(zip_get_num_entries(archive, 0), 3);
        QCOMPARE(QByteArray(zip_get_name(archive, 0, 0)), QByteArray("[Content_Types].xml"));
        QCOMPARE(QByteArray(zip_get_name(archive, 1, 0)), QByteArray("_rels/.rels"));
        QCOMPARE(QByteArray(zip_get_name(archive, 2, 0)), QByteArray("word/document.xml"));
        // Closes without writing anything back and releases the source along with the archive.
        zip_discard(archive);
    }

    void controlCharactersStayWellFormed()
    {
        // Two control characters that XML 1.0 forbids and half a surrogate pair each become one
        // U+FFFD, so the length is kept. The 'b' is added separately because "\x0cb" would be read
        // as one longer hex escape.
        QCOMPARE(readDocx(DocxHelper::writeDocumentData({QStringLiteral("a\x01\x0c") + QChar(0xD800) + u'b'})),
                 QStringLiteral("a\uFFFD\uFFFD\uFFFDb"));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// here, after the class.
KESTROVA_CORE_TEST_MAIN(TestDocxHelper)
#include "tst_docxhelper.moc"
