/*
 * Enciphers short texts to base64 and back with one key checked at construction. encrypt() pads
 * the UTF-8 bytes, runs them through applyCtr() and encodes the result; decrypt() takes the same
 * steps in reverse and checks the padding before removing it. Both directions share applyCtr(), so
 * a change there affects texts already stored.
 */
#include "crypto/stringcipher.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace kestrova {

namespace {

constexpr int keySize = 32;
constexpr int blockSize = 16;

// Counter mode is symmetric: the same operation enciphers and deciphers.
QByteArray applyCtr(const QByteArray &key, const QByteArray &input)
{
    // The deleter frees the context on the throwing path as well.
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  &EVP_CIPHER_CTX_free);
    const unsigned char iv[blockSize] = {};
    // OpenSSL may ask for up to a block of room beyond the input; the truncate below cuts the
    // output to the bytes really written.
    QByteArray output(input.size() + blockSize, Qt::Uninitialized);
    int written = 0;
    int finalWritten = 0;
    // The order matters: a null context stops the chain before it is used, and the final step
    // writes behind the bytes the update step produced.
    if (!context
        || EVP_EncryptInit_ex(context.get(), EVP_aes_256_ctr(), nullptr,
                              reinterpret_cast<const unsigned char *>(key.constData()), iv) != 1
        || EVP_EncryptUpdate(context.get(), reinterpret_cast<unsigned char *>(output.data()), &written,
                             reinterpret_cast<const unsigned char *>(input.constData()), int(input.size())) != 1
        || EVP_EncryptFinal_ex(context.get(), reinterpret_cast<unsigned char *>(output.data()) + written,
                               &finalWritten) != 1)
        throw std::runtime_error("Unexpected failure of the AES cipher");
    output.truncate(written + finalWritten);
    return output;
}

} // namespace

StringCipher::StringCipher(const QByteArray &base64Key)
{
    // With the abort option a stray character fails the decoding instead of being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(base64Key, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != keySize)
        throw std::invalid_argument("Unexpected cipher key: it must be 32 bytes written in base64");
    _key = decoded.decoded;
}

StringCipher StringCipher::withBuildKey()
{
    return StringCipher(QByteArrayLiteral(KESTROVA_ENCRYPTION_KEY));
}

QString StringCipher::encrypt(const QString &text) const
{
    QByteArray plain = text.toUtf8();
    // Between 1 and 16 bytes are added, each holding the count: 5 bytes of text get 11 bytes of
    // value 11. A text of exactly 16 bytes gets 16 more, so the last byte always tells how many to
    // remove.
    const int padding = blockSize - int(plain.size() % blockSize);
    plain.append(padding, char(padding));
    return QString::fromLatin1(applyCtr(_key, plain).toBase64());
}

QString StringCipher::decrypt(const QString &base64) const
{
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The length must also be a multiple of four, so text that lost its closing "=" signs is
    // refused.
    if (!decoded || base64.size() % 4 != 0)
        throw std::runtime_error("Unexpected encrypted text: not base64");
    QByteArray plain = applyCtr(_key, decoded.decoded);
    // Empty input gives 0 and is refused below, since even an empty text enciphers to one full
    // block.
    const int padding = plain.isEmpty() ? 0 : int(static_cast<unsigned char>(plain.back()));
    if (plain.size() % blockSize != 0 || padding < 1 || padding > blockSize)
        throw std::runtime_error("Unexpected encrypted text: wrong padding");
    for (qsizetype i = plain.size() - padding; i < plain.size(); ++i) {
        if (static_cast<unsigned char>(plain.at(i)) != padding)
            throw std::runtime_error("Unexpected encrypted text: wrong padding");
    }
    plain.chop(padding);
    return QString::fromUtf8(plain);
}

} // namespace kestrova
