/*
 * Makes random tokens and compares a given token with the expected one; no state links the two.
 */
#include "web/webtoken.h"

#include <QRandomGenerator>

#include <array>

namespace kestrova {

QByteArray WebToken::generate()
{
    // 16 bytes fill four 32-bit words and encode to 22 characters once the two padding signs are
    // dropped.
    std::array<quint32, randomBytes / sizeof(quint32)> words{};
    // The operating system's generator (getrandom), never a seeded one.
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    const QByteArray bytes(reinterpret_cast<const char *>(words.data()), randomBytes);
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

bool WebToken::equals(QByteArrayView given, QByteArrayView expected)
{
    // Without this, two empty tokens would count as equal.
    if (expected.isEmpty())
        return false;
    unsigned difference = given.size() == expected.size() ? 0u : 1u;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // A shorter input is filled up with zero bytes so that the loop still runs the expected
        // length; the size check has already marked it as different.
        const char other = i < given.size() ? given[i] : '\0';
        difference |= unsigned(static_cast<unsigned char>(other) ^ static_cast<unsigned char>(expected[i]));
    }
    return difference == 0;
}

} // namespace kestrova
