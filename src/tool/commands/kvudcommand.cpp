#include "toolcommandregistry.h"

#include "document/universaldocument.h"

using namespace kestrova;

namespace {

// Reads a native document and writes it back in the program's own form.
int runKvud(const QStringList &args)
{
    if (args.size() != 3 || args[0] != QLatin1String("normalize")) {
        toolPrintError(QStringLiteral("Usage: kestrova-tool kvud normalize IN OUT"));
        return 2;
    }
    UniversalDocument document = toolReadDocument(args[1]);
    toolWriteFile(args[2], QByteArray::fromStdString(dumpJson(document.toJson())));
    document.close();
    return 0;
}

const ToolCommandRegistry::Registrar registrar(
    QStringLiteral("kvud"),
    QStringLiteral("kvud normalize IN OUT   read a native document and write it back"),
    runKvud);

} // namespace
