/*
 * Imports a DOCX package as content JSON and writes lines back out as a minimal three-part
 * package. On import the styles and numbering come first because collecting the main part needs
 * both; the notes parts follow with the same numbering object, so its counters carry on from the
 * body. Formatting leaves the collector apart from the text and is applied to the finished JSON
 * last. On export a walker drives a visitor that appends paragraph XML to one string, and libzip
 * packs that into a memory buffer.
 */
#include "formats/docxhelper.h"

#include "document/contentjsonwriter.h"
#include "files/filehelper.h"
#include "formats/docxnumbering.h"
#include "formats/docxpackage.h"
#include "formats/docxstyles.h"
#include "formats/docxtextcollector.h"
#include "formats/importformatting.h"
#include "formats/linerunwalker.h"
#include "formats/ooxmlscanner.h"
#include "formats/scriptnotes.h"

#include <zip.h>

#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrova {

namespace {

const char documentPartName[] = "word/document.xml";

// Text escaped for XML character data; characters XML cannot hold become U+FFFD.
void appendXmlText(QString &out, QStringView text)
{
    // Quotes pass unescaped, which character data allows; a caller writing an attribute value has
    // to replace them itself, as bookmark() does.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'&')
            out.append(QLatin1String("&amp;"));
        else if (c == u'<')
            out.append(QLatin1String("&lt;"));
        else if (c == u'>')
            out.append(QLatin1String("&gt;"));
        else if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF)
            out.append(QChar(QChar::ReplacementCharacter));
        else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            // A valid pair is copied whole and the index moved past its low half. A surrogate
            // without its partner falls to the next branch and becomes U+FFFD.
            out.append(text[i]);
            out.append(text[++i]);
        } else if (QChar::isSurrogate(c))
            out.append(QChar(QChar::ReplacementCharacter));
        else
            out.append(QChar(c));
    }
}

QString hexColor(const QColor &color)
{
    // The XML attributes take bare digits, so the leading number sign is cut off: #ff8000 becomes
    // FF8000.
    return color.name(QColor::HexRgb).mid(1).toUpper();
}

// The run properties showing `run`, in the order Word's schema wants them.
QString runProperties(const ImportFormatting::Run &run)
{
    // An unset flag and an explicit false both write nothing, so the run then shows the document's
    // default.
    QString properties;
    if (run.bold.value_or(false))
        properties.append(QLatin1String("<w:b/>"));
    if (run.italic.value_or(false))
        properties.append(QLatin1String("<w:i/>"));
    if (run.strike.value_or(false))
        properties.append(QLatin1String("<w:strike/>"));
    if (run.color && run.color->isValid())
        properties.append(QLatin1String("<w:color w:val=\"") + hexColor(*run.color) + QLatin1String("\"/>"));
    if (run.underline.value_or(false))
        properties.append(QLatin1String("<w:u w:val=\"single\"/>"));
    if (run.background && run.background->isValid())
        properties.append(QLatin1String("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"") + hexColor(*run.background)
                          + QLatin1String("\"/>"));
    return properties.isEmpty() ? properties : QLatin1String("<w:rPr>") + properties + QLatin1String("</w:rPr>");
}

// One run of text; tabs are elements of their own in a run, a tab character inside text is not one.
void appendRun(QString &xml, QStringView text, const QString &properties = {})
{
    if (text.isEmpty())
        return;
    xml.append(QLatin1String("<w:r>"));
    xml.append(properties);
    // Splitting keeps empty pieces, so no tab is lost: a, two tabs and b split into "a", "" and
    // "b", which gives text, tab, tab, text.
    const auto pieces = text.split(u'\t');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            xml.append(QLatin1String("<w:tab/>"));
        if (pieces[i].isEmpty())
            continue;
        // Without the preserve attribute, Word drops blanks at either end of a piece, and words in
        // neighbouring runs would join.
        xml.append(QLatin1String("<w:t xml:space=\"preserve\">"));
        appendXmlText(xml, pieces[i]);
        xml.append(QLatin1String("</w:t>"));
    }
    xml.append(QLatin1String("</w:r>"));
}

// Writes the lines as the paragraphs of a Word document's body.
class DocxBodyWriter : public LineRunWalker::Visitor
{
public:
    explicit DocxBodyWriter(QString &xml)
        : _xml(xml)
    {
    }

    void beginLine(Qt::Alignment alignment) override
    {
        // The first match decides if several flags are set. Left alignment writes no paragraph
        // properties, and "both" is the schema's word for justified.
        const char *justification = alignment & Qt::AlignHCenter ? "center"
                                    : alignment & Qt::AlignJustify ? "both"
                                    : alignment & Qt::AlignRight   ? "right"
                                                                   : nullptr;
        _xml.append(QLatin1String("<w:p>"));
        if (justification)
            _xml.append(QLatin1String("<w:pPr><w:jc w:val=\"") + QLatin1String(justification)
                       + QLatin1String("\"/></w:pPr>"));
    }
    void text(QStringView text, const ImportFormatting::Run &run) override
    {
        appendRun(_xml, text, runProperties(run));
    }
    void bookmark(const QString &label) override
    {
        QString name;
        // Escaping comes before the quotes are replaced; the other way round, the ampersand of the
        // quote entity would be escaped again.
        appendXmlText(name, label);
        name.replace(u'"', QLatin1String("&quot;"));
        // The start and end marks are paired by this id, so both use one value and the counter
        // moves on for the next bookmark.
        const QString id = QString::number(_bookmarkId++);
        _xml.append(QLatin1String("<w:bookmarkStart w:id=\"") + id + QLatin1String("\" w:name=\"") + name
                   + QLatin1String("\"/><w:bookmarkEnd w:id=\"") + id + QLatin1String("\"/>"));
    }
    void endLine() override { _xml.append(QLatin1String("</w:p>")); }

private:
    // Belongs to the caller and must outlive the writer.
    QString &_xml;
    int _bookmarkId = 0;
};

QByteArray documentXml(const QStringList &lines, const QList<std::optional<QString>> &embeds,
                       const QList<FormattedLine> &formats)
{
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>");
    // The writer appends to the same string, so the walk has to run between the opening text above
    // and the closing tags below.
    DocxBodyWriter body(xml);
    LineRunWalker(lines, embeds, formats).walk(body);
    xml.append(QLatin1String("</w:body></w:document>"));
    return xml.toUtf8();
}

// The part name here, the relationship target below and documentPartName spell the same path and
// must change together.
const QByteArray contentTypesXml = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "</Types>");

const QByteArray relationshipsXml = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/>"
    "</Relationships>");

// The text a reader sees in a Word part. The scanner covers what Word writes; anything else,
// including every error, goes through the full XML reader so that errors and unusual constructs
// are handled the same way.
DocxTextCollector collect(const QByteArray &xml, const QString &partName, const DocxStyles &styles,
                          DocxNumbering &numbering)
{
    {
        // The scanner may give up halfway, after counting list items; the reader counts afresh.
        const DocxNumbering counted = numbering;
        // The text is never longer than the XML unless paragraphs nest, so this is room enough.
        DocxTextCollector fast(styles, numbering, xml.size(), DocxHelper::maxTextLength);
        // On success the numbering stays advanced, which is what the notes parts collected later
        // continue from.
        if (OoxmlScanner::scan(xml, fast))
            return fast;
        // Without this, a list with three items counted before the scanner gave up would begin at
        // 4 in the second pass.
        numbering = counted;
    }
    DocxTextCollector collector(styles, numbering, xml.size(), DocxHelper::maxTextLength);
    OoxmlScanner::read(xml, partName, collector);
    return collector;
}

// The notes the document refers to, in the order of their first reference, from the notes
// parts the main part relates to.
ScriptNotes collectNotes(const DocxPackage &package, const QString &mainPart,
                         const std::vector<DocxTextCollector::NoteReference> &references, const DocxStyles &styles,
                         DocxNumbering &numbering)
{
    ScriptNotes notes;
    if (references.empty())
        return notes;
    // Notes by kind and identifier.
    std::map<std::pair<DocxTextCollector::NoteKind, std::string>, std::string> texts;
    for (const char *type : {"footnotes", "endnotes"}) {
        const QString name = package.relatedPartName(mainPart, type);
        const QByteArray xml = name.isEmpty() ? QByteArray() : package.part(name);
        if (xml.isEmpty())
            continue;
        // The whole part is collected, whichever notes are referred to, so list labels inside
        // notes count in part order. If an identifier repeats, the first text is kept.
        for (DocxTextCollector::NoteText &note : collect(xml, name, styles, numbering).notes())
            texts.try_emplace({note.kind, std::move(note.id)}, std::move(note.text));
    }
    // References to notes 2, 1 and 2 list note 2, then note 1; the third finds nothing because its
    // text was erased. A reference to a note that does not exist is passed over the same way.
    for (const DocxTextCollector::NoteReference &reference : references) {
        const auto note = texts.find({reference.kind, reference.id});
        if (note == texts.end())
            continue;
        notes.add(reference.mark, QString::fromStdString(note->second));
        // A note referred to again is listed once.
        texts.erase(note);
    }
    return notes;
}

} // namespace

QString DocxHelper::getDocumentData(const QString &location)
{
    // Missing content goes on as an empty array, leaving it to DocxPackage to deal with.
    return getDocumentDataFromBytes(FileHelper::openFile(location, true).second.value_or(QByteArray()));
}

QString DocxHelper::getDocumentDataFromBytes(const QByteArray &bytes)
{
    const DocxPackage package(bytes);
    const QString mainPart = package.mainPartName();
    const QByteArray document = package.part(mainPart);
    // An empty main part gives content without text instead of an error.
    if (document.isEmpty())
        return ContentJsonWriter().finish();
    // Both parts are optional: an empty array, from a missing relation or an empty part, selects
    // the default-constructed styles or numbering below.
    const auto relatedPart = [&](const char *type) {
        const QString name = package.relatedPartName(mainPart, type);
        return name.isEmpty() ? QByteArray() : package.part(name);
    };
    const QByteArray stylesXml = relatedPart("styles");
    const DocxStyles styles = stylesXml.isEmpty() ? DocxStyles() : DocxStyles(stylesXml);
    const QByteArray numberingXml = relatedPart("numbering");
    DocxNumbering numbering = numberingXml.isEmpty() ? DocxNumbering() : DocxNumbering(numberingXml, styles);

    DocxTextCollector collector = collect(document, mainPart, styles, numbering);
    const ScriptNotes notes = collectNotes(package, mainPart, collector.references(), styles, numbering);
    // References and formatting have to be taken before result(), which consumes the collector.
    ImportFormatting formatting = collector.takeFormatting();
    const std::string text = std::move(collector).result();
    ContentJsonWriter content(qsizetype(text.size()));
    content.append(text);
    // The argument tells the notes whether the body already ends in a line break.
    if (!notes.isEmpty())
        content.append(notes.text(!text.empty() && text.back() == '\n'));
    if (formatting.isEmpty())
        return std::move(content).finish();
    // Positions in the UTF-8 text differ from those in UTF-16: "é" is two bytes but one unit. The
    // conversion needs the body text, which is why it is kept after being appended.
    formatting.bytesToUnits(text);
    return formatting.apply(std::move(content).finish());
}

QByteArray DocxHelper::writeDocumentData(const QStringList &lines, const QList<std::optional<QString>> &embeds,
                                         const QList<FormattedLine> &formats)
{
    const QByteArray document = documentXml(lines, embeds, formats);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer)
        throw std::runtime_error(std::string("Unexpected: cannot create the DOCX archive: ")
                                 + zip_error_strerror(&error));
    // The opened archive takes over one reference and drops it when closed. This extra one keeps
    // the buffer alive so that the finished bytes can be read from it.
    zip_source_keep(buffer);
    // Throws, so the code after each check below runs only on success.
    const auto fail = [&](const std::string &what) {
        zip_source_free(buffer);
        throw std::runtime_error("Unexpected: cannot write the DOCX archive: " + what);
    };
    // ZIP_TRUNCATE makes libzip ignore what the buffer holds and start with an empty archive.
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive)
        fail(zip_error_strerror(&error));

    const std::pair<const char *, const QByteArray *> parts[] = {
        {"[Content_Types].xml", &contentTypesXml},
        {"_rels/.rels", &relationshipsXml},
        {documentPartName, &document},
    };
    // A fixed time stamp keeps the output identical for identical lines.
    constexpr time_t fixedTime = 1577836800; // 2020-01-01
    for (const auto &[name, data] : parts) {
        // The final 0 leaves the memory with the QByteArray. libzip does not copy it and reads it
        // as late as zip_close, so `document` must stay alive and unchanged until then.
        zip_source_t *part = zip_source_buffer(archive, data->constData(), zip_uint64_t(data->size()), 0);
        const zip_int64_t index = part ? zip_file_add(archive, name, part, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // Only a successful zip_file_add takes over the source; after a failure it still has
            // to be freed here.
            if (part)
                zip_source_free(part);
            // The message belongs to the archive, so it is copied before the discard.
            const std::string reason = zip_strerror(archive);
            zip_discard(archive);
            fail(reason);
        }
        zip_file_set_mtime(archive, zip_uint64_t(index), fixedTime, 0);
    }
    // This is where the parts are compressed and written. A failed close leaves the archive open,
    // hence the discard.
    if (zip_close(archive) != 0) {
        const std::string reason = zip_strerror(archive);
        zip_discard(archive);
        fail(reason);
    }

    QByteArray bytes;
    if (zip_source_open(buffer) != 0)
        fail("cannot read the archive back");
    // Seeking to the end makes the position the archive's size; the second seek goes back so that
    // reading starts at the first byte.
    zip_source_seek(buffer, 0, SEEK_END);
    bytes.resize(qsizetype(zip_source_tell(buffer)));
    zip_source_seek(buffer, 0, SEEK_SET);
    const zip_int64_t read = zip_source_read(buffer, bytes.data(), zip_uint64_t(bytes.size()));
    zip_source_close(buffer);
    // Catches a short read as well as the -1 libzip answers on an error.
    if (read != bytes.size())
        fail("cannot read the archive back");
    // Drops the last reference, as the archive gave up its own in zip_close.
    zip_source_free(buffer);
    return bytes;
}

} // namespace kestrova
