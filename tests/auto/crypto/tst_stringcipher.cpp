/*
 * Pins down the text format of StringCipher: UTF-8 text with PKCS#7 padding, enciphered with
 * AES-256 in counter mode from a zero IV and written as base64. Fixed vectors and a live run of
 * the openssl command line check the output, and further tests cover the errors. Bad input to
 * decrypt() gives std::runtime_error, while a bad key gives std::invalid_argument from the
 * constructor.
 */
#include "kestrovatest.h"

#include "crypto/stringcipher.h"

#include <QProcess>
#include <QStandardPaths>

#include <stdexcept>

using namespace kestrova;

namespace {

// Key bytes 0x00..0x1f.
const QByteArray testKey = QByteArrayLiteral("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=");
// The cipher takes its key as base64, but openssl's -K option wants hex. testKey must stay defined
// above, since this value is computed from it at start-up.
const QByteArray testKeyHex = QByteArray::fromBase64(testKey).toHex();

} // namespace

class TestStringCipher : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Expected values made with:
    //   printf '<text + PKCS#7 padding>' | openssl enc -aes-256-ctr -K <key hex> -iv 000..0 | base64
    void matchesKnownVectors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QString() << QStringLiteral("4oAQpjpZj8C544p6zT5nkA==");
        // The text fills 16 bytes exactly, so a whole block of padding is added: 32 bytes, or 44
        // base64 characters.
        QTest::newRow("one whole block") << QStringLiteral("Hello, Kestrova!")
                                         << QStringLiteral("uvVs2kVlv5vMgO4YslgWoeBNZr5aqY/1tuaLIVjSJi0=");
        QTest::newRow("non-ASCII") << QStringLiteral("Grüße — 提词器 🎬")
                                   << QStringLiteral("teLDCunW+vBLcw5KO6HnaF/QkzfimW96KFqdN07EMDs=");
        QTest::newRow("address") << QStringLiteral("https://api.example.com/v1/")
                                 << QStringLiteral("muR0xllzsP/Ig/NEuFYW7YAxE4Ap1vLK0Me0NE3HMzg=");
    }
    void matchesKnownVectors()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const StringCipher cipher(testKey);
        QCOMPARE(cipher.encrypt(text), expected);
        QCOMPARE(cipher.decrypt(expected), text);
    }

    void matchesOpensslCommandLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("short") << QStringLiteral("refresh-token-123");
        QTest::newRow("two blocks exactly") << QStringLiteral("0123456789abcdef0123456789abcdef");
        // 1000 bytes plus two for ü make 1002, which leaves 10 in the last block and needs 6 bytes
        // of padding.
        QTest::newRow("long") << QString(1000, QLatin1Char('x')) + QStringLiteral("ü");
    }
    void matchesOpensslCommandLine()
    {
        QFETCH(QString, text);
        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        if (openssl.isEmpty())
            QSKIP("openssl command line not installed");
        QByteArray padded = text.toUtf8();
        // Counter mode needs no padding and openssl adds none, so it is done by hand. The result
        // runs from 1 to 16: the 17-byte "refresh-token-123" gets 15 bytes of value 15, and a text
        // of whole blocks gets 16.
        const int padding = 16 - int(padded.size() % 16);
        padded.append(padding, char(padding));
        QProcess process;
        process.start(openssl, {QStringLiteral("enc"), QStringLiteral("-aes-256-ctr"), QStringLiteral("-K"),
                                QString::fromLatin1(testKeyHex), QStringLiteral("-iv"), QString(32, QLatin1Char('0'))});
        QVERIFY(process.waitForStarted());
        process.write(padded);
        // openssl reads until end of input, so without this it would not exit and the wait below
        // would time out.
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(StringCipher(testKey).encrypt(text), QString::fromLatin1(process.readAllStandardOutput().toBase64()));
    }

    void emptyTextIsOneBlockOfPadding()
    {
        const StringCipher cipher = StringCipher::withBuildKey();
        const QString encrypted = cipher.encrypt(QString());
        // 16 bytes of padding make 24 base64 characters.
        QCOMPARE(encrypted.size(), 24);
        QCOMPARE(cipher.decrypt(encrypted), QString());
        QCOMPARE(cipher.encrypt(QString()), encrypted); // fixed vector: same text, same output
    }

    void malformedUtf8BecomesReplacementCharacter()
    {
        // Bytes FF 41 with valid padding, enciphered with the command line.
        QCOMPARE(StringCipher(testKey).decrypt(QStringLiteral("DdEOuCRHkd6n/ZRk0yB5jg==")),
                 QStringLiteral("\uFFFDA"));
    }

    void rejectsBadInput_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("not base64") << QStringLiteral("not base64!");
        QTest::newRow("missing base64 padding") << QStringLiteral("4oAQpjpZj8C544p6zT5nkA");
        QTest::newRow("empty") << QString();
        // Decodes to 3 bytes, which is not a multiple of 16.
        QTest::newRow("not whole blocks") << QStringLiteral("AAAA");
        // PKCS#7 padding values run from 1 to 16, so 0 must be refused.
        QTest::newRow("zero padding byte") << QStringLiteral("8pAAtipJn9Cp85pq3S53gA==");
        QTest::newRow("non-Latin-1") << QStringLiteral("4oAQpjpZj8C544p6zT5nkA=€");
    }
    void rejectsBadInput()
    {
        QFETCH(QString, input);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, StringCipher(testKey).decrypt(input));
    }

    void rejectsKeyOfWrongLength()
    {
        // Valid base64, but only 5 bytes instead of the 32 that AES-256 needs.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, StringCipher(QByteArrayLiteral("c2hvcnQ=")));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, StringCipher(QByteArrayLiteral("#not-base64#")));
    }
};

KESTROVA_CORE_TEST_MAIN(TestStringCipher)
#include "tst_stringcipher.moc"
