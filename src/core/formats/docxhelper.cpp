#include "formats/docxhelper.h"

#include "document/contentjsonwriter.h"
#include "files/filehelper.h"
#include "formats/docxnumbering.h"
#include "formats/docxpackage.h"
#include "formats/docxstyles.h"
#include "formats/docxtextcollector.h"
#include "formats/scriptnotes.h"

#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

namespace {

const char documentPartName[] = "word/document.xml";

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

// Reads the plain XML Word writes (declaration, elements, attributes, text with the predefined
// entities) into `collector`. Answers false, leaving `collector` in any state, on anything else:
// other encodings, comments, CDATA, processing instructions, DTDs, character references and
// every error.
bool scanSimpleXml(const QByteArray &documentXml, DocxTextCollector &collector)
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
    std::vector<DocxTextCollector::Attribute> values;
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
        const DocxTextCollector::Tag tag = DocxTextCollector::tagOf(name);
        const bool keepValues = DocxTextCollector::needsAttributes(tag);
        attributes.clear();
        values.clear();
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
            if (keepValues)
                values.push_back({attribute, value});
            pos = close + 1;
        }
        rootSeen = true;
        collector.start(tag, values);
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
        if (scanSimpleXml(xml, fast))
            return fast;
        numbering = counted;
    }

    DocxTextCollector collector(styles, numbering, xml.size(), DocxHelper::maxTextLength);
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    std::vector<std::string> valueTexts;
    std::vector<DocxTextCollector::Attribute> values;
    const std::string name = partName.toStdString();
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // Word never writes one; refusing it rules out entity expansion.
            throw std::runtime_error("Unsupported DOCX document: " + name + " declares a DTD");
        case QXmlStreamReader::StartElement: {
            const QByteArray qualifiedName = reader.qualifiedName().toUtf8();
            const DocxTextCollector::Tag tag =
                DocxTextCollector::tagOf(std::string_view(qualifiedName.constData(), size_t(qualifiedName.size())));
            valueTexts.clear();
            values.clear();
            if (DocxTextCollector::needsAttributes(tag)) {
                for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                    valueTexts.push_back(attribute.qualifiedName().toString().toStdString());
                    valueTexts.push_back(attribute.value().toString().toStdString());
                }
                for (size_t i = 0; i + 1 < valueTexts.size(); i += 2)
                    values.push_back({valueTexts[i], valueTexts[i + 1]});
            }
            collector.start(tag, values);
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
        throw std::runtime_error("Unsupported DOCX document: " + name + " is not well-formed XML (line "
                                 + std::to_string(reader.lineNumber()) + ", column "
                                 + std::to_string(reader.columnNumber()) + ": "
                                 + reader.errorString().toStdString() + ")");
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
    std::vector<DocxTextCollector::NoteText> texts;
    for (const char *type : {"footnotes", "endnotes"}) {
        const QString name = package.relatedPartName(mainPart, type);
        const QByteArray xml = name.isEmpty() ? QByteArray() : package.part(name);
        if (xml.isEmpty())
            continue;
        const std::vector<DocxTextCollector::NoteText> part = collect(xml, name, styles, numbering).notes();
        texts.insert(texts.end(), part.begin(), part.end());
    }
    std::vector<const DocxTextCollector::NoteText *> listed;
    for (const DocxTextCollector::NoteReference &reference : references) {
        const auto note = std::find_if(texts.begin(), texts.end(), [&reference](const auto &text) {
            return text.kind == reference.kind && text.id == reference.id;
        });
        if (note == texts.end() || std::find(listed.begin(), listed.end(), &*note) != listed.end())
            continue;
        listed.push_back(&*note);
        notes.add(reference.mark, QString::fromStdString(note->text));
    }
    return notes;
}

} // namespace

QString DocxHelper::getDocumentData(const QString &location)
{
    return getDocumentDataFromBytes(FileHelper::openFile(location, true).second.value_or(QByteArray()));
}

QString DocxHelper::getDocumentDataFromBytes(const QByteArray &bytes)
{
    const DocxPackage package(bytes);
    const QString mainPart = package.mainPartName();
    const QByteArray document = package.part(mainPart);
    if (document.isEmpty())
        return ContentJsonWriter().finish();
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
    const std::string text = std::move(collector).result();
    ContentJsonWriter content(qsizetype(text.size()));
    content.append(text);
    if (!notes.isEmpty())
        content.append(notes.text(!text.empty() && text.back() == '\n'));
    return std::move(content).finish();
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
