#include "formats/docxhelper.h"

#include "files/filehelper.h"
#include "formats/plaintexthelper.h"

#include <QXmlStreamReader>

#include <zip.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrova {

namespace {

const char documentPartName[] = "word/document.xml";
// Elements may nest this deep; Word documents stay far below it.
constexpr int maxElementDepth = 1024;

struct ArchiveCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct EntryCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

[[noreturn]] void failArchive(const std::string &what)
{
    throw std::runtime_error("Unsupported DOCX file: " + what);
}

QStringView localName(QStringView qualifiedName)
{
    const qsizetype colon = qualifiedName.lastIndexOf(u':');
    return colon < 0 ? qualifiedName : qualifiedName.mid(colon + 1);
}

// Text escaped for XML character data; characters XML cannot hold become U+FFFD.
void appendXmlText(QString &out, QStringView text)
{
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
            out.append(text[i]);
            out.append(text[++i]);
        } else if (QChar::isSurrogate(c))
            out.append(QChar(QChar::ReplacementCharacter));
        else
            out.append(QChar(c));
    }
}

QByteArray documentXml(const QStringList &lines)
{
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>");
    for (const QString &line : lines) {
        if (line.isEmpty()) {
            xml.append(QLatin1String("<w:p/>"));
            continue;
        }
        xml.append(QLatin1String("<w:p><w:r>"));
        // Tabs are elements of their own in a run; a tab character inside text is not one.
        const auto pieces = QStringView(line).split(u'\t');
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                xml.append(QLatin1String("<w:tab/>"));
            if (pieces[i].isEmpty())
                continue;
            xml.append(QLatin1String("<w:t xml:space=\"preserve\">"));
            appendXmlText(xml, pieces[i]);
            xml.append(QLatin1String("</w:t>"));
        }
        xml.append(QLatin1String("</w:r></w:p>"));
    }
    xml.append(QLatin1String("</w:body></w:document>"));
    return xml.toUtf8();
}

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

} // namespace

QString DocxHelper::getDocumentData(const QString &location)
{
    return getDocumentDataFromBytes(FileHelper::openFile(location, true).second.value_or(QByteArray()));
}

QString DocxHelper::getDocumentDataFromBytes(const QByteArray &bytes)
{
    return PlainTextHelper::contentFromText(_getText(_readDocumentPart(bytes)));
}

QByteArray DocxHelper::_readDocumentPart(const QByteArray &bytes)
{
    // libzip opens an empty file as an empty archive; it is no Word document.
    if (bytes.isEmpty())
        failArchive("not a valid ZIP archive (the file is empty)");
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source)
        failArchive(zip_error_strerror(&error));
    Archive archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive) {
        zip_source_free(source);
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        failArchive("not a valid ZIP archive (" + reason + ")");
    }

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        const char *name = zip_get_name(archive.get(), zip_uint64_t(index), ZIP_FL_ENC_RAW);
        if (!name || std::string_view(name) != documentPartName)
            continue;
        zip_stat_t stat;
        const bool sized = zip_stat_index(archive.get(), zip_uint64_t(index), 0, &stat) == 0
                           && (stat.valid & ZIP_STAT_SIZE);
        if (sized && stat.size > zip_uint64_t(maxDocumentPartSize))
            failArchive("word/document.xml is larger than 256 MiB");
        Entry entry(zip_fopen_index(archive.get(), zip_uint64_t(index), 0));
        if (!entry)
            failArchive(std::string("cannot open word/document.xml (") + zip_strerror(archive.get()) + ")");
        // The declared size may lie: read in chunks and stop at the bound.
        QByteArray part;
        if (sized)
            part.reserve(qsizetype(stat.size) + 1);
        constexpr qsizetype chunk = 1 << 16;
        for (;;) {
            const qsizetype offset = part.size();
            part.resize(offset + chunk);
            const zip_int64_t read = zip_fread(entry.get(), part.data() + offset, chunk);
            if (read < 0)
                failArchive(std::string("cannot read word/document.xml (") + zip_file_strerror(entry.get()) + ")");
            part.resize(offset + qsizetype(read));
            if (read == 0)
                break;
            if (part.size() > maxDocumentPartSize)
                failArchive("word/document.xml is larger than 256 MiB");
        }
        return part;
    }
    return {};
}

QString DocxHelper::_getText(const QByteArray &documentXml)
{
    if (documentXml.isEmpty())
        return {};

    enum class Kind : unsigned char { Paragraph, Text, Run, Other };
    struct OpenParagraph
    {
        size_t line;
        int textsOpenAtStart;
    };

    std::vector<QString> lines;
    std::vector<OpenParagraph> paragraphs;
    std::vector<Kind> elements;
    int textsOpen = 0;
    qsizetype total = 0;

    // Text reaches every open paragraph once per open text element inside it.
    const auto append = [&](QStringView text, bool inTextOnly) {
        for (const OpenParagraph &paragraph : paragraphs) {
            const int times = inTextOnly ? textsOpen - paragraph.textsOpenAtStart : 1;
            for (int i = 0; i < times; ++i) {
                total += text.size();
                if (total > maxTextLength)
                    throw std::runtime_error("Unsupported DOCX document: its text is longer than 64 Mi characters");
                lines[paragraph.line].append(text);
            }
        }
    };

    QXmlStreamReader reader(documentXml);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // Word never writes one; refusing it rules out entity expansion.
            throw std::runtime_error("Unsupported DOCX document: word/document.xml declares a DTD");
        case QXmlStreamReader::StartElement: {
            if (elements.size() >= size_t(maxElementDepth))
                throw std::runtime_error("Unsupported DOCX document: elements nested deeper than "
                                         + std::to_string(maxElementDepth) + " levels");
            const QStringView name = localName(reader.qualifiedName());
            const bool inRun = !elements.empty() && elements.back() == Kind::Run;
            Kind kind = Kind::Other;
            if (name == u"p") {
                kind = Kind::Paragraph;
                paragraphs.push_back({lines.size(), textsOpen});
                lines.emplace_back();
            } else if (name == u"t") {
                kind = Kind::Text;
                ++textsOpen;
            } else if (name == u"r") {
                kind = Kind::Run;
            } else if (inRun && name == u"tab") {
                append(u"\t", false);
            } else if (inRun && name == u"br") {
                append(u"\n", false);
            }
            elements.push_back(kind);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (elements.back() == Kind::Paragraph)
                paragraphs.pop_back();
            else if (elements.back() == Kind::Text)
                --textsOpen;
            elements.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (textsOpen > 0)
                append(reader.text(), true);
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        throw std::runtime_error("Unsupported DOCX document: word/document.xml is not well-formed XML (line "
                                 + std::to_string(reader.lineNumber()) + ", column "
                                 + std::to_string(reader.columnNumber()) + ": "
                                 + reader.errorString().toStdString() + ")");

    QString text;
    text.reserve(total + qsizetype(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text.append(u'\n');
        text.append(lines[i]);
    }
    return text;
}

QByteArray DocxHelper::writeDocumentData(const QStringList &lines)
{
    const QByteArray document = documentXml(lines);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer)
        throw std::runtime_error(std::string("Unexpected: cannot create the DOCX archive: ") + zip_error_strerror(&error));
    zip_source_keep(buffer);
    const auto fail = [&](const std::string &what) {
        zip_source_free(buffer);
        throw std::runtime_error("Unexpected: cannot write the DOCX archive: " + what);
    };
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
        zip_source_t *part = zip_source_buffer(archive, data->constData(), zip_uint64_t(data->size()), 0);
        const zip_int64_t index = part ? zip_file_add(archive, name, part, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (part)
                zip_source_free(part);
            const std::string reason = zip_strerror(archive);
            zip_discard(archive);
            fail(reason);
        }
        zip_file_set_mtime(archive, zip_uint64_t(index), fixedTime, 0);
    }
    if (zip_close(archive) != 0) {
        const std::string reason = zip_strerror(archive);
        zip_discard(archive);
        fail(reason);
    }

    QByteArray bytes;
    if (zip_source_open(buffer) != 0)
        fail("cannot read the archive back");
    zip_source_seek(buffer, 0, SEEK_END);
    bytes.resize(qsizetype(zip_source_tell(buffer)));
    zip_source_seek(buffer, 0, SEEK_SET);
    const zip_int64_t read = zip_source_read(buffer, bytes.data(), zip_uint64_t(bytes.size()));
    zip_source_close(buffer);
    if (read != bytes.size())
        fail("cannot read the archive back");
    zip_source_free(buffer);
    return bytes;
}

} // namespace kestrova
