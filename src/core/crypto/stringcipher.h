#pragma once

#include <QByteArray>
#include <QString>

namespace kestrova {

// Keeps a few texts out of plain sight: AES-256 in counter mode with a zero
// initialisation vector over PKCS#7-padded UTF-8, answered in standard base64.
// The fixed vector makes the same text always encrypt to the same base64 text.
class StringCipher
{
public:
    // `base64Key` must decode to 32 bytes; throws std::invalid_argument otherwise.
    explicit StringCipher(const QByteArray &base64Key);

    // The cipher with the key of the build (KESTROVA_ENCRYPTION_KEY).
    static StringCipher withBuildKey();

    QString encrypt(const QString &text) const;

    // Throws std::runtime_error when `base64` is not base64 or the padding is
    // wrong after deciphering. Malformed UTF-8 becomes U+FFFD.
    QString decrypt(const QString &base64) const;

private:
    QByteArray _key;
};

} // namespace kestrova
