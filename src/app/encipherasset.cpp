// Build step: checks that a built-in document source is a readable native document and writes
// it enciphered with the build's key.
#include "common/json.h"
#include "crypto/stringcipher.h"
#include "document/universaldocument.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>

using namespace kestrova;

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: kestrova-encipher-asset SOURCE.json OUTPUT\n");
        return 2;
    }
    try {
        QFile source(QString::fromLocal8Bit(argv[1]));
        if (!source.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + source.fileName().toStdString());
        const QString text = QString::fromUtf8(source.readAll());
        UniversalDocument::fromJson(parseJson(text)).close();
        // The stored template is the compact JSON text.
        const QByteArray enciphered = StringCipher::withBuildKey().encrypt(dumpJsonQ(parseJson(text))).toLatin1();
        QFile output(QString::fromLocal8Bit(argv[2]));
        if (!output.open(QIODevice::WriteOnly) || output.write(enciphered) != enciphered.size())
            throw std::runtime_error("cannot write " + output.fileName().toStdString());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "kestrova-encipher-asset: %s: %s\n", argv[1], error.what());
        return 1;
    }
    return 0;
}
