#pragma once

#include <QStringView>

namespace kestrova {

// Symbol fonts draw their glyphs at private-use code points (U+F020 to U+F0FF) or, in their own
// 8-bit encoding, at plain byte values; without the font both show as boxes. This maps the
// characters scripts use from them (bullets, marks, arrows) to their Unicode look-alikes.
class SymbolFont
{
public:
    // Whether `fontName` is a symbol font whose byte values are glyphs rather than letters.
    static bool isSymbolFont(QStringView fontName);
    // The look-alike of `code` (a byte value or its private-use form) in `fontName`, a
    // Wingdings font or else Symbol; a private-use code without one becomes a bullet, and any
    // other code is answered unchanged.
    static char32_t toUnicode(QStringView fontName, char32_t code);
    // Whether `code` is in the private-use block symbol fonts are written in.
    static bool isPrivateUse(char32_t code) { return code >= 0xF020 && code <= 0xF0FF; }
};

} // namespace kestrova
