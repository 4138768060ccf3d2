/*
 * Maps symbol font characters to Unicode look-alikes by reducing a code to its low byte and
 * searching one of two fixed tables, chosen by font name.
 */
#include "formats/symbolfont.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace kestrova {

namespace {

using Glyph = std::pair<unsigned char, char32_t>;

constexpr Glyph symbolGlyphs[] = {
    {0x2D, U'\u2212'}, {0x61, U'\u03B1'}, {0x62, U'\u03B2'}, {0x64, U'\u03B4'}, {0x70, U'\u03C0'},
    {0x6D, U'\u03BC'}, {0xA8, U'\u2663'}, {0xA9, U'\u2666'}, {0xAA, U'\u2665'}, {0xAB, U'\u2660'},
    {0xAE, U'\u2192'}, {0xB0, U'\u00B0'}, {0xB1, U'\u00B1'}, {0xB7, U'\u2022'}, {0xD7, U'\u22C5'},
    {0xE0, U'\u25CA'},
};

constexpr Glyph wingdingsGlyphs[] = {
    {0x6C, U'\u25CF'}, {0x6E, U'\u25A0'}, {0x6F, U'\u25A1'}, {0x71, U'\u2751'}, {0x75, U'\u25C6'},
    {0x76, U'\u2756'}, {0x77, U'\u2B25'}, {0x9F, U'\u2022'}, {0xA1, U'\u25CB'}, {0xA7, U'\u25AA'},
    {0xA8, U'\u25FB'}, {0xD8, U'\u27A2'}, {0xE0, U'\u2794'}, {0xE8, U'\u2794'}, {0xFB, U'\u2717'},
    {0xFC, U'\u2713'}, {0xFE, U'\u2611'},
};

template<size_t size>
char32_t lookUp(const Glyph (&glyphs)[size], unsigned char byte)
{
    const auto found = std::find_if(std::begin(glyphs), std::end(glyphs),
                                    [byte](const Glyph &glyph) { return glyph.first == byte; });
    // 0 can mean "no entry" because neither table maps a byte to U+0000.
    return found == std::end(glyphs) ? 0 : found->second;
}

bool isWingdings(QStringView fontName)
{
    // A prefix match, so numbered variants such as "Wingdings 2" share the one table, while
    // "Symbol" must match as a whole name.
    return fontName.startsWith(u"Wingdings", Qt::CaseInsensitive);
}

} // namespace

bool SymbolFont::isSymbolFont(QStringView fontName)
{
    return isWingdings(fontName) || fontName.compare(u"Symbol", Qt::CaseInsensitive) == 0;
}

char32_t SymbolFont::toUnicode(QStringView fontName, char32_t code)
{
    const bool privateUse = isPrivateUse(code);
    // Has to come before the masking below: U+0161 cut to its low byte would be 0x61 and turn into
    // a Greek alpha.
    if (!privateUse && code > 0xFF)
        return code;
    // Both forms meet here: U+F0B7 and plain 0xB7 give the byte 0xB7, which is a bullet in the
    // Symbol table.
    const auto byte = static_cast<unsigned char>(code & 0xFF);
    const char32_t glyph = isWingdings(fontName) ? lookUp(wingdingsGlyphs, byte) : lookUp(symbolGlyphs, byte);
    if (glyph)
        return glyph;
    return privateUse ? U'\u2022' : code;
}

} // namespace kestrova
