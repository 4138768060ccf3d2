/*
 * Turns the XML of a document part into start, text and end calls on a handler, by two routes.
 * scan is the quick one: it checks the bytes once, then walks them and passes names, values and
 * entity-free text as views into them, giving up with false at what it does not cover. read goes
 * through QXmlStreamReader, which takes far more of XML, and throws on a DTD or damage. Either may
 * have made calls before it fails, so going from scan to read needs a handler with fresh state.
 */
#include "formats/ooxmlscanner.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrova {

namespace {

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
            // A byte of 0x80 or above has its high bit set in word itself; one below 0x20 gets it
            // from the subtraction, as 0x1F - 0x20 wraps to 0xFF. Borrows cannot hide a bad byte,
            // because the lowest byte that borrows has already set its own bit. A tab or line feed
            // fails the test too, and the code below takes that single byte before the next eight
            // are tried.
            if (((word | (word - 0x20 * ones)) & 0x80 * ones) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            // A carriage return is left to the full reader, because XML turns line ends into line
            // feeds and the scanner passes text on unchanged.
            if (c < 0x20 && c != '\t' && c != '\n')
                return false;
            ++p;
            continue;
        }
        int length;
        char32_t code;
        // 0xC0 and 0xC1 could only start overlong forms, and bytes above 0xF4 only codes past
        // 0x10FFFF, so neither counts as a lead byte.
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
        // Rejects codes written with more bytes than they need: E0 80 AF decodes to 0x2F, below
        // the 0x800 where three bytes begin.
        const char32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF)
            return false;
        p += length;
    }
    return true;
}

// UTF-16 code units of valid UTF-8: one per byte that is no continuation byte (10xxxxxx), and
// another for each lead byte of four (11110xxx); eight bytes at a time.
qsizetype utf16Length(std::string_view utf8)
{
    constexpr uint64_t highBits = 0x8080808080808080ULL;
    qsizetype units = 0;
    const char *p = utf8.data();
    const char *const end = p + utf8.size();
    for (; end - p >= 8; p += 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        if ((word & highBits) == 0) {
            units += 8;
            continue;
        }
        // Each shift brings a lower bit of every byte up to its high bit, and the mask drops what
        // spills into the next byte. A continuation byte has bit 7 set and bit 6 clear; a lead
        // byte of four has bits 7 to 4 set. Two four-byte characters in one word give 8 - 6 + 2 =
        // 4 units.
        const uint64_t continuation = word & ~(word << 1) & highBits;
        const uint64_t fourByteLead = word & (word << 1) & (word << 2) & (word << 3) & highBits;
        units += 8 - std::popcount(continuation) + std::popcount(fourByteLead);
    }
    for (; p < end; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        units += (byte & 0xC0) != 0x80;
        units += byte >= 0xF0;
    }
    return units;
}

// Character classes of ASCII names, one table look-up per character.
enum NameClass : unsigned char { notName = 0, nameStart = 1, nameChar = 2 };
// Bytes from 0x80 up stay notName, so a part with non-ASCII names goes to the full reader. The
// colon is missing here because scanName allows it in one place only.
constexpr std::array<unsigned char, 256> nameClasses = [] {
    std::array<unsigned char, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')
            classes[size_t(c)] = nameStart | nameChar;
        else if ((c >= '0' && c <= '9') || c == '-' || c == '.')
            classes[size_t(c)] = nameChar;
    }
    return classes;
}();

bool isNameStart(char c)
{
    return nameClasses[static_cast<unsigned char>(c)] & nameStart;
}

bool isNameChar(char c)
{
    return nameClasses[static_cast<unsigned char>(c)] & nameChar;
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
    // Stops at the first character that does not fit, and the caller judges what follows: "w:p" is
    // taken whole, while "a:b:c" stops before the second colon and is refused there.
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
bool scanSimple(const QByteArray &documentXml, OoxmlScanner::Handler &collector)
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
        // Removes the first option that the rest of the declaration starts with. The calls below
        // fix the order of version, encoding and standalone; anything unmatched, such as another
        // encoding, is left over and fails the check for an empty rest.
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

    // The open elements, innermost last. The names are views into documentXml, which outlives the
    // scan, so nothing is copied.
    std::vector<std::string_view> open;
    std::vector<OoxmlScanner::Attribute> attributes;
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
            // Asked anew for each piece of text, since start and end calls can change the answer.
            // Unwanted text is spared decoding and counting.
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
                    // Takes the name between '&' and ';' and then moves i to the semicolon, so "a
                    // &lt; b" becomes "a < b". Character references match no name below and end
                    // the scan.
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
                // This view lasts only until decoded is filled again, so the handler must copy
                // what it wants to keep.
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
            // An end tag must name the innermost open element exactly as its start tag did, prefix
            // included; this keeps start and end calls properly nested.
            if (open.empty() || name != open.back() || pos >= xml.size() || xml[pos] != '>')
                return false;
            ++pos;
            open.pop_back();
            collector.end();
            continue;
        }

        const std::string_view name = scanName(xml, pos);
        // A name cannot start with '!' or '?', so comments, CDATA, DTDs and processing
        // instructions all fail here, as does a second root element.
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
            // No space was skipped, so this is either an attribute joined to the one before it, as
            // in a="1"b="2", or a stray character after the name.
            if (pos == before)
                return false;
            const std::string_view attribute = scanName(xml, pos);
            if (attribute.empty())
                return false;
            for (const OoxmlScanner::Attribute &other : attributes) {
                if (other.name == attribute)
                    return false;
            }
            while (pos < xml.size() && isSpace(xml[pos]))
                ++pos;
            if (pos >= xml.size() || xml[pos] != '=')
                return false;
            ++pos;
            while (pos < xml.size() && isSpace(xml[pos]))
                ++pos;
            if (pos >= xml.size() || (xml[pos] != '"' && xml[pos] != '\''))
                return false;
            // The value ends at the same kind of quote that opened it, so the other kind may stand
            // inside.
            const size_t close = xml.find(xml[pos], pos + 1);
            if (close == std::string_view::npos)
                return false;
            const std::string_view value = xml.substr(pos + 1, close - pos - 1);
            // '<' is an error in a value, and '&' would need decoding, while values are passed on
            // as views of the raw bytes.
            if (value.find_first_of("<&") != std::string_view::npos)
                return false;
            attributes.push_back({attribute, value});
            pos = close + 1;
        }
        rootSeen = true;
        collector.start(name, attributes);
        // An empty element makes both calls too, so a handler sees no difference between <a/> and
        // <a></a>.
        if (empty)
            collector.end();
        else
            open.push_back(name);
    }
    // Input without a root, or one that breaks off inside an element, fails only here, after the
    // handler has had all its calls.
    return rootSeen && open.empty();
}


// The full XML reader, for everything the scanner leaves.
void readFull(const QByteArray &xml, const std::string &partName, OoxmlScanner::Handler &handler)
{
    QXmlStreamReader reader(xml);
    // Names then keep their prefixes as written, the same form the scanner passes, and an
    // undeclared prefix is no error.
    reader.setNamespaceProcessing(false);
    std::vector<std::string> texts;
    std::vector<OoxmlScanner::Attribute> attributes;
    // atEnd is also true after an error, so the loop stops at the damage and the check below
    // throws. The handler has received everything before it by then.
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // Word never writes one; refusing it rules out entity expansion.
            throw std::runtime_error("Unsupported DOCX document: " + partName + " declares a DTD");
        case QXmlStreamReader::StartElement: {
            const std::string name = reader.qualifiedName().toString().toStdString();
            texts.clear();
            attributes.clear();
            const QXmlStreamAttributes all = reader.attributes();
            texts.reserve(size_t(all.size()) * 2);
            for (const QXmlStreamAttribute &attribute : all) {
                texts.push_back(attribute.qualifiedName().toString().toStdString());
                texts.push_back(attribute.value().toString().toStdString());
            }
            // The views are taken only once texts is complete: a vector that grows moves its
            // strings, and views of short ones, which can hold their characters inside themselves,
            // would dangle.
            for (size_t i = 0; i + 1 < texts.size(); i += 2)
                attributes.push_back({texts[i], texts[i + 1]});
            handler.start(name, attributes);
            break;
        }
        case QXmlStreamReader::EndElement:
            handler.end();
            break;
        case QXmlStreamReader::Characters:
            // CDATA arrives as characters too, and entities are already resolved. The reader's
            // text is UTF-16, so its size is the unit count that the scanner has to compute.
            if (handler.inText()) {
                const QByteArray utf8 = reader.text().toUtf8();
                handler.text(std::string_view(utf8.constData(), size_t(utf8.size())), reader.text().size());
            }
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        throw std::runtime_error("Unsupported DOCX document: " + partName + " is not well-formed XML (line "
                                 + std::to_string(reader.lineNumber()) + ", column "
                                 + std::to_string(reader.columnNumber()) + ": " + reader.errorString().toStdString()
                                 + ")");
}

} // namespace

std::string_view OoxmlScanner::value(Attributes attributes, std::string_view localName)
{
    // The first attribute with this local name wins, whatever its prefix: "val" finds "w:val". A
    // missing attribute gives an empty view, which compares equal to an empty value.
    for (const Attribute &attribute : attributes) {
        const size_t colon = attribute.name.rfind(':');
        if ((colon == std::string_view::npos ? attribute.name : attribute.name.substr(colon + 1)) == localName)
            return attribute.value;
    }
    return {};
}

std::string_view OoxmlScanner::localName(std::string_view qualifiedName)
{
    const size_t colon = qualifiedName.rfind(':');
    return colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}

bool OoxmlScanner::scan(const QByteArray &xml, Handler &handler)
{
    return scanSimple(xml, handler);
}

void OoxmlScanner::read(const QByteArray &xml, const QString &partName, Handler &handler)
{
    readFull(xml, partName.toStdString(), handler);
}

} // namespace kestrova
