#include "toolcommandregistry.h"

#include "document/universaldocument.h"
#include "formats/scriptconverter.h"

#include <QFileInfo>

using namespace kestrova;

namespace {

// Imports IN as the editor opens it (TXT, RTF, DOCX become one new script; anything else is
// read as a native document) and writes OUT as the editor saves it (TXT, RTF, DOCX export
// the active script; anything else is written as a native document).
int runConvert(const QStringList &args)
{
    if (args.size() != 2) {
        toolPrintError(QStringLiteral("Usage: kestrova-tool convert IN OUT"));
        return 2;
    }
    const QString inExtension = QFileInfo(args[0]).suffix();
    const QString outExtension = QFileInfo(args[1]).suffix();

    UniversalDocument document = UniversalDocument::empty(Properties::settingsDefaults());
    if (ScriptConverter::isConvertedExtension(inExtension)) {
        document.addScript(ScriptConverter::importDocumentData(args[0], inExtension));
        document.setActiveScriptIndex(0);
    } else {
        document = toolReadDocument(args[0]);
    }

    QByteArray output;
    if (ScriptConverter::isConvertedExtension(outExtension)) {
        output = ScriptConverter::exportScript(document.script(toolActiveScriptIndex(document)), outExtension);
    } else {
        output = QByteArray::fromStdString(dumpJson(document.toJson()));
    }
    document.close();
    toolWriteFile(args[1], output);
    return 0;
}

const ToolCommandRegistry::Registrar registrar(
    QStringLiteral("convert"),
    QStringLiteral("convert IN OUT   import IN (txt, rtf, docx, kvud) and write OUT by its extension"),
    runConvert);

} // namespace
