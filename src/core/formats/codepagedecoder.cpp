/*
 * Turns bytes into UTF-16 either through a 256-entry table filled once in the constructor or
 * through a decoder that keeps state between calls. Whether _multiByte is set tells which one is
 * in use, so decoding and resetting both branch on it. The charset lookup is static and touches
 * neither.
 */
#include "formats/codepagedecoder.h"

#include <QByteArray>

namespace kestrova {

namespace {

constexpr int fallbackCodePage = 1252;

QByteArray encodingName(int codePage)
{
    switch (codePage) {
    case 437:
    case 850:
    case 852:
    case 866:
        return "ibm" + QByteArray::number(codePage);
    case 936:
        return "GBK";
    case 950:
        return "Big5";
    case 10000:
        return "macintosh";
    default:
        return "windows-" + QByteArray::number(codePage);
    }
}

bool isMultiByte(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 || codePage == 1361;
}

} // namespace

CodePageDecoder::CodePageDecoder(int codePage)
{
    // Probing comes before the single- or double-byte choice, so a double-byte page without a
    // converter becomes 1252 and takes the table path.
    QStringDecoder probe(encodingName(codePage).constData());
    if (!probe.isValid())
        codePage = fallbackCodePage;
    if (isMultiByte(codePage)) {
        _multiByte = std::make_unique<QStringDecoder>(encodingName(codePage).constData());
        return;
    }
    QStringDecoder single(encodingName(codePage).constData(), QStringDecoder::Flag::Stateless);
    for (int byte = 0; byte < 256; ++byte) {
        const char c = char(byte);
        const QString decoded = single.decode(QByteArrayView(&c, 1));
        // An entry holds one UTF-16 unit; a byte that decodes to none or to several is stored as
        // U+FFFD.
        _table[size_t(byte)] = decoded.size() == 1 ? decoded[0].unicode() : char16_t(QChar::ReplacementCharacter);
    }
}

void CodePageDecoder::decode(unsigned char byte, QString &out)
{
    if (!_multiByte) {
        out.append(QChar(_table[byte]));
        return;
    }
    const char c = char(byte);
    // For code page 936, byte 0xC4 appends nothing, then 0xE3 completes U+4F60.
    out.append(_multiByte->decode(QByteArrayView(&c, 1)));
}

void CodePageDecoder::reset()
{
    if (_multiByte)
        _multiByte->resetState();
}

int CodePageDecoder::codePageOfCharset(int charset)
{
    switch (charset) {
    case 2:
        return -1;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0;
    }
}

} // namespace kestrova
