#pragma once

#include <QByteArray>
#include <QString>

#include <span>
#include <string_view>

namespace kestrova {

// Reads the XML parts of a Word package as element and text events. A scanner covers the plain
// XML Word writes (declaration, elements, attributes, text with the predefined entities) several
// times faster than a general reader; anything else goes through the general reader.
class OoxmlScanner
{
public:
    struct Attribute
    {
        std::string_view name;
        std::string_view value;
    };
    using Attributes = std::span<const Attribute>;

    class Handler
    {
    public:
        virtual ~Handler() = default;
        virtual void start(std::string_view qualifiedName, Attributes attributes) = 0;
        virtual void end() = 0;
        // Whether text at this point is wanted; text is decoded only then.
        virtual bool inText() const = 0;
        // `utf8` is `units` UTF-16 code units long.
        virtual void text(std::string_view utf8, qsizetype units) = 0;
    };

    // Scans `xml` into `handler`. Answers false, leaving `handler` in any state, on anything
    // the scanner does not cover: other encodings, comments, CDATA, processing instructions,
    // DTDs, character references and every error.
    static bool scan(const QByteArray &xml, Handler &handler);
    // Reads any XML into `handler`. Throws std::runtime_error naming `partName` when it declares
    // a DTD or is not well-formed.
    static void read(const QByteArray &xml, const QString &partName, Handler &handler);

    // The value of the attribute whose local name is `localName`; empty when absent.
    static std::string_view value(Attributes attributes, std::string_view localName);
    static std::string_view localName(std::string_view qualifiedName);
};

} // namespace kestrova
