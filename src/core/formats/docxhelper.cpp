#include "formats/docxhelper.h"

#include "document/contentjsonwriter.h"
#include "files/filehelper.h"

#include <QXmlStreamReader>

#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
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
struct InflaterFree
{
    void operator()(libdeflate_decompressor *inflater) const { libdeflate_free_decompressor(inflater); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;
using Inflater = std::unique_ptr<libdeflate_decompressor, InflaterFree>;

[[noreturn]] void failArchive(const std::string &what)
{
    throw std::runtime_error("Unsupported DOCX file: " + what);
}

enum class Tag : unsigned char { Paragraph, Text, Run, Tab, Break, Other };

// Makes content of the text of a document's paragraphs, one line each in the order they open,
// from element and text events. The outermost open paragraph writes straight into the content; a
// paragraph nested in it keeps its line aside until the outermost one closes, since its line
// comes after the outer line, which is still growing.
class TextCollector
{
public:
    explicit TextCollector(qsizetype capacity)
        : _content(capacity)
    {
    }

    void start(Tag tag)
    {
        if (_elements.size() >= size_t(maxElementDepth))
            throw std::runtime_error("Unsupported DOCX document: elements nested deeper than "
                                     + std::to_string(maxElementDepth) + " levels");
        const bool inRun = !_elements.empty() && _elements.back() == Tag::Run;
        if (tag == Tag::Paragraph) {
            if (_paragraphs.empty()) {
                if (_anyLine)
                    _content.append(std::string_view("\n"));
                _paragraphs.push_back({nullptr, _textsOpen});
            } else {
                _nested.emplace_back();
                _paragraphs.push_back({&_nested.back(), _textsOpen});
            }
            _anyLine = true;
        } else if (tag == Tag::Text) {
            ++_textsOpen;
        } else if (tag == Tag::Tab || tag == Tag::Break) {
            if (inRun)
                _append(tag == Tag::Tab ? "\t" : "\n", 1, false);
            tag = Tag::Other;
        }
        _elements.push_back(tag);
    }

    void end()
    {
        if (_elements.back() == Tag::Paragraph) {
            _paragraphs.pop_back();
            if (_paragraphs.empty())
                _flushNested();
        } else if (_elements.back() == Tag::Text) {
            --_textsOpen;
        }
        _elements.pop_back();
    }

    bool inText() const { return _textsOpen > 0; }

    // `utf8` is `units` UTF-16 code units long.
    void text(std::string_view utf8, qsizetype units) { _append(utf8, units, true); }

    // The content JSON text of the paragraphs' texts joined with line feeds.
    QString result() &&
    {
        _flushNested();
        return std::move(_content).finish();
    }

private:
    struct OpenParagraph
    {
        // Null for the outermost paragraph, which writes into the content.
        std::string *line;
        int textsOpenAtStart;
    };

    void _flushNested()
    {
        for (const std::string &line : _nested) {
            _content.append(std::string_view("\n"));
            _content.append(line);
        }
        _nested.clear();
    }

    // Text reaches every open paragraph once per open text element inside it.
    void _append(std::string_view utf8, qsizetype units, bool inTextOnly)
    {
        for (const OpenParagraph &paragraph : _paragraphs) {
            const int times = inTextOnly ? _textsOpen - paragraph.textsOpenAtStart : 1;
            for (int i = 0; i < times; ++i) {
                _total += units;
                if (_total > DocxHelper::maxTextLength)
                    throw std::runtime_error("Unsupported DOCX document: its text is longer than 64 Mi characters");
                if (paragraph.line)
                    paragraph.line->append(utf8);
                else
                    _content.append(utf8);
            }
        }
    }

    ContentJsonWriter _content;
    // Lines of paragraphs inside the outermost open one; a deque keeps their addresses.
    std::deque<std::string> _nested;
    std::vector<OpenParagraph> _paragraphs;
    std::vector<Tag> _elements;
    bool _anyLine = false;
    int _textsOpen = 0;
    qsizetype _total = 0;
};

// A deflated part with known sizes and checksum, read raw and inflated in one call: several
// times faster than libzip's stream. Its declared size, already bounded, sizes the output, and
// whatever does not match it or the checksum is refused.
QByteArray inflateWhole(zip_t *archive, zip_uint64_t index, const zip_stat_t &stat, qsizetype archiveSize)
{
    if (stat.comp_size > zip_uint64_t(archiveSize))
        failArchive("word/document.xml is damaged (its compressed size exceeds the file)");
    Entry entry(zip_fopen_index(archive, index, ZIP_FL_COMPRESSED));
    if (!entry)
        failArchive(std::string("cannot open word/document.xml (") + zip_strerror(archive) + ")");
    QByteArray compressed(qsizetype(stat.comp_size), Qt::Uninitialized);
    if (zip_fread(entry.get(), compressed.data(), stat.comp_size) != zip_int64_t(stat.comp_size))
        failArchive(std::string("cannot read word/document.xml (") + zip_file_strerror(entry.get()) + ")");
    const Inflater inflater(libdeflate_alloc_decompressor());
    if (!inflater)
        throw std::bad_alloc();
    QByteArray part(qsizetype(stat.size), Qt::Uninitialized);
    size_t produced = 0;
    switch (libdeflate_deflate_decompress(inflater.get(), compressed.constData(), size_t(compressed.size()),
                                          part.data(), size_t(part.size()), &produced)) {
    case LIBDEFLATE_SUCCESS:
        break;
    case LIBDEFLATE_SHORT_OUTPUT:
    case LIBDEFLATE_INSUFFICIENT_SPACE:
        failArchive("word/document.xml is damaged (its size differs from the declared size)");
    default:
        failArchive("word/document.xml is damaged (invalid compressed data)");
    }
    if (produced != stat.size)
        failArchive("word/document.xml is damaged (its size differs from the declared size)");
    if (libdeflate_crc32(0, part.constData(), size_t(part.size())) != stat.crc)
        failArchive("word/document.xml is damaged (CRC error)");
    return part;
}

// Whether `data` is UTF-8 of XML characters only, with no carriage return.
bool isPlainXmlUtf8(std::string_view data)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data.data());
    const auto *end = p + data.size();
    constexpr uint64_t ones = 0x0101010101010101ULL;
    while (p < end) {
        // Eight ASCII bytes of 0x20 or above at a time: the bulk of any document.
        if (end - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            if (((word | (word - 0x20 * ones)) & 0x80 * ones) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n')
                return false;
            ++p;
            continue;
        }
        int length;
        char32_t code;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        if (end - p < length)
            return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        const char32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF)
            return false;
        p += length;
    }
    return true;
}

// UTF-16 code units of valid UTF-8.
qsizetype utf16Length(std::string_view utf8)
{
    qsizetype units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        units += (byte & 0xC0) != 0x80;
        units += byte >= 0xF0;
    }
    return units;
}

bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\t';
}

// An ASCII name with at most one colon, not at either end; empty if there is none at `pos`.
std::string_view scanName(std::string_view xml, size_t &pos)
{
    const size_t start = pos;
    if (pos >= xml.size() || !isNameStart(xml[pos]))
        return {};
    ++pos;
    bool colon = false;
    while (pos < xml.size()) {
        if (isNameChar(xml[pos])) {
            ++pos;
        } else if (xml[pos] == ':' && !colon && pos + 1 < xml.size() && isNameStart(xml[pos + 1])) {
            colon = true;
            pos += 2;
        } else {
            break;
        }
    }
    return xml.substr(start, pos - start);
}

Tag tagOf(std::string_view qualifiedName)
{
    const size_t colon = qualifiedName.rfind(':');
    const std::string_view name = colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
    return name == "p"     ? Tag::Paragraph
           : name == "t"   ? Tag::Text
           : name == "r"   ? Tag::Run
           : name == "tab" ? Tag::Tab
           : name == "br"  ? Tag::Break
                           : Tag::Other;
}

// Reads the plain XML Word writes (declaration, elements, attributes, text with the predefined
// entities) into `collector`. Answers false, leaving `collector` in any state, on anything else:
// other encodings, comments, CDATA, processing instructions, DTDs, character references and
// every error.
bool scanSimpleXml(const QByteArray &documentXml, TextCollector &collector)
{
    std::string_view xml(documentXml.constData(), size_t(documentXml.size()));
    if (xml.substr(0, 3) == "\xEF\xBB\xBF")
        xml.remove_prefix(3);
    if (!isPlainXmlUtf8(xml))
        return false;
    size_t pos = 0;
    if (xml.substr(0, 5) == "<?xml") {
        const size_t close = xml.find("?>");
        if (close == std::string_view::npos)
            return false;
        std::string_view declaration = xml.substr(0, close);
        const auto consume = [&](std::initializer_list<std::string_view> options) {
            for (const std::string_view option : options) {
                if (declaration.substr(0, option.size()) == option) {
                    declaration.remove_prefix(option.size());
                    return true;
                }
            }
            return false;
        };
        if (!consume({"<?xml version=\"1.0\""}))
            return false;
        consume({" encoding=\"UTF-8\"", " encoding=\"utf-8\""});
        consume({" standalone=\"yes\"", " standalone=\"no\""});
        while (!declaration.empty() && isSpace(declaration.front()))
            declaration.remove_prefix(1);
        if (!declaration.empty())
            return false;
        pos = close + 2;
    }

    std::vector<std::string_view> open;
    std::vector<std::string_view> attributes;
    std::string decoded;
    bool rootSeen = false;
    while (pos < xml.size()) {
        if (xml[pos] != '<') {
            const size_t next = std::min(xml.find('<', pos), xml.size());
            const std::string_view text = xml.substr(pos, next - pos);
            pos = next;
            if (open.empty()) {
                for (const char c : text) {
                    if (!isSpace(c))
                        return false;
                }
                continue;
            }
            if (text.find("]]>") != std::string_view::npos)
                return false;
            if (!collector.inText())
                continue;
            std::string_view content = text;
            if (text.find('&') != std::string_view::npos) {
                decoded.clear();
                for (size_t i = 0; i < text.size(); ++i) {
                    if (text[i] != '&') {
                        decoded.push_back(text[i]);
                        continue;
                    }
                    const size_t semicolon = text.find(';', i);
                    if (semicolon == std::string_view::npos)
                        return false;
                    const std::string_view entity = text.substr(i + 1, semicolon - i - 1);
                    if (entity == "amp")
                        decoded.push_back('&');
                    else if (entity == "lt")
                        decoded.push_back('<');
                    else if (entity == "gt")
                        decoded.push_back('>');
                    else if (entity == "quot")
                        decoded.push_back('"');
                    else if (entity == "apos")
                        decoded.push_back('\'');
                    else
                        return false;
                    i = semicolon;
                }
                content = decoded;
            }
            collector.text(content, utf16Length(content));
            continue;
        }

        ++pos;
        if (pos < xml.size() && xml[pos] == '/') {
            ++pos;
            const std::string_view name = scanName(xml, pos);
            while (pos < xml.size() && isSpace(xml[pos]))
                ++pos;
            if (open.empty() || name != open.back() || pos >= xml.size() || xml[pos] != '>')
                return false;
            ++pos;
            open.pop_back();
            collector.end();
            continue;
        }

        const std::string_view name = scanName(xml, pos);
        if (name.empty() || (open.empty() && rootSeen))
            return false;
        attributes.clear();
        bool empty = false;
        for (;;) {
            const size_t before = pos;
            while (pos < xml.size() && isSpace(xml[pos]))
                ++pos;
            if (pos >= xml.size())
                return false;
            if (xml[pos] == '>') {
                ++pos;
                break;
            }
            if (xml.substr(pos, 2) == "/>") {
                pos += 2;
                empty = true;
                break;
            }
            if (pos == before)
                return false;
            const std::string_view attribute = scanName(xml, pos);
            if (attribute.empty())
                return false;
            for (const std::string_view &other : attributes) {
                if (other == attribute)
                    return false;
            }
            attributes.push_back(attribute);
            while (pos < xml.size() && isSpace(xml[pos]))
                ++pos;
            if (pos >= xml.size() || xml[pos] != '=')
                return false;
            ++pos;
            while (pos < xml.size() && isSpace(xml[pos]))
                ++pos;
            if (pos >= xml.size() || (xml[pos] != '"' && xml[pos] != '\''))
                return false;
            const size_t close = xml.find(xml[pos], pos + 1);
            if (close == std::string_view::npos)
                return false;
            const std::string_view value = xml.substr(pos + 1, close - pos - 1);
            if (value.find_first_of("<&") != std::string_view::npos)
                return false;
            pos = close + 1;
        }
        rootSeen = true;
        collector.start(tagOf(name));
        if (empty)
            collector.end();
        else
            open.push_back(name);
    }
    return rootSeen && open.empty();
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
    return _getContent(_readDocumentPart(bytes));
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
        constexpr zip_uint64_t wholeInflateFacts =
            ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
        if ((stat.valid & wholeInflateFacts) == wholeInflateFacts && stat.comp_method == ZIP_CM_DEFLATE
            && stat.encryption_method == ZIP_EM_NONE)
            return inflateWhole(archive.get(), zip_uint64_t(index), stat, bytes.size());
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

QString DocxHelper::_getContent(const QByteArray &documentXml)
{
    if (documentXml.isEmpty())
        return TextCollector(0).result();
    // The scanner covers what Word writes; anything else, including every error, goes through
    // the full XML reader so that errors and unusual constructs are handled the same way.
    {
        // The text is never longer than the XML unless paragraphs nest, so this is room enough.
        TextCollector fast(documentXml.size());
        if (scanSimpleXml(documentXml, fast))
            return std::move(fast).result();
    }

    TextCollector collector(documentXml.size());
    QXmlStreamReader reader(documentXml);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // Word never writes one; refusing it rules out entity expansion.
            throw std::runtime_error("Unsupported DOCX document: word/document.xml declares a DTD");
        case QXmlStreamReader::StartElement: {
            const QByteArray name = reader.qualifiedName().toUtf8();
            collector.start(tagOf(std::string_view(name.constData(), size_t(name.size()))));
            break;
        }
        case QXmlStreamReader::EndElement:
            collector.end();
            break;
        case QXmlStreamReader::Characters:
            if (collector.inText()) {
                const QByteArray utf8 = reader.text().toUtf8();
                collector.text(std::string_view(utf8.constData(), size_t(utf8.size())), reader.text().size());
            }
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
    return std::move(collector).result();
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
