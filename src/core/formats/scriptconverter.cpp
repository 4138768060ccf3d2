#include "formats/scriptconverter.h"

#include "document/universalscript.h"
#include "files/filehelper.h"
#include "formats/docxhelper.h"
#include "formats/plaintexthelper.h"
#include "formats/rtfhelper.h"

#include <stdexcept>

namespace kestrova {

bool ScriptConverter::isConvertedExtension(const QString &extension)
{
    return extension == QLatin1String("txt") || extension == QLatin1String("rtf")
           || extension == QLatin1String("docx");
}

QString ScriptConverter::importDocumentData(const QString &location, const QString &extension)
{
    if (extension == QLatin1String("docx"))
        return DocxHelper::getDocumentData(location);
    if (extension == QLatin1String("rtf"))
        return RtfHelper::getDocumentData(*FileHelper::openFile(location).first);
    if (extension == QLatin1String("txt"))
        return PlainTextHelper::contentFromText(*FileHelper::openFile(location).first);
    throw std::runtime_error("Unexpected pathExtension: " + extension.toStdString());
}

QByteArray ScriptConverter::exportScript(const UniversalScript &script, const QString &extension)
{
    const QString text = script.plainText();
    if (extension == QLatin1String("txt"))
        return text.toUtf8();
    if (extension == QLatin1String("rtf"))
        return RtfHelper::writeDocumentData(PlainTextHelper::splitLines(text)).toUtf8();
    if (extension == QLatin1String("docx"))
        return DocxHelper::writeDocumentData(PlainTextHelper::splitLines(text));
    throw std::runtime_error("Unexpected pathExtension: " + extension.toStdString());
}

} // namespace kestrova
