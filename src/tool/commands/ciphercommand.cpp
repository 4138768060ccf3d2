/*
 * Encrypts or decrypts one command-line argument and prints the result. The registrar at the end
 * hands the name, help line and function to the tool's registry during static initialisation.
 */
#include "toolcommandregistry.h"

#include "crypto/stringcipher.h"

using namespace kestrova;

namespace {

int runCipher(const QStringList &args)
{
    if (args.size() != 2 || (args[0] != QLatin1String("encrypt") && args[0] != QLatin1String("decrypt"))) {
        toolPrintError(QStringLiteral("Usage: kestrova-tool cipher encrypt TEXT | cipher decrypt BASE64"));
        return 2;
    }
    const StringCipher cipher = StringCipher::withBuildKey();
    // The check above lets just two words through, so whatever is not "encrypt" here is "decrypt".
    toolPrint(args[0] == QLatin1String("encrypt") ? cipher.encrypt(args[1]) : cipher.decrypt(args[1]));
    return 0;
}

const ToolCommandRegistry::Registrar registrar(
    QStringLiteral("cipher"),
    QStringLiteral("cipher encrypt TEXT | cipher decrypt BASE64   the string cipher with the build's key"),
    runCipher);

} // namespace
