#pragma once

#include <QString>
#include <QStringDecoder>

#include <array>
#include <memory>

namespace kestrova {

// Decodes the bytes of an RTF's hex escapes through a Windows code page, one byte at a time:
// single-byte code pages through a table, double-byte ones (Japanese, Chinese, Korean) by
// holding a lead byte until its trail byte arrives.
class CodePageDecoder
{
public:
    // `codePage` as RTF numbers them (1252, 1251, 932, 10000...); one ICU does not know reads
    // as 1252.
    explicit CodePageDecoder(int codePage);

    // Appends the character `byte` completes, if any, to `out`.
    void decode(unsigned char byte, QString &out);
    // Drops a lead byte still waiting for its trail byte.
    void reset();

    // The code page of a font's \fcharset; 0 for charsets that use the document's code page,
    // -1 for the symbol charset.
    static int codePageOfCharset(int charset);

private:
    std::array<char16_t, 256> _table{};
    // Only for double-byte code pages.
    std::unique_ptr<QStringDecoder> _multiByte;
};

} // namespace kestrova
