#pragma once

#include <QByteArray>
#include <QString>

namespace kestrova {

class UniversalScript;

// The import and export steps of the editor's open and save paths for TXT, RTF and DOCX,
// in one place so the editor and the command-line tool convert alike.
class ScriptConverter
{
public:
    // Whether `extension` (without dot, compared exactly) is one of "txt", "rtf", "docx".
    static bool isConvertedExtension(const QString &extension);

    // The content JSON text of the new script made from the file at `location`, read by
    // `extension`: DOCX as bytes, TXT and RTF as UTF-8 text. Throws std::runtime_error
    // when the file cannot be read or converted.
    static QString importDocumentData(const QString &location, const QString &extension);

    // What an export of `script` with `extension` writes: "txt" its plain text as UTF-8,
    // "rtf" and "docx" its lines. Other extensions throw "Unexpected pathExtension: ".
    static QByteArray exportScript(const UniversalScript &script, const QString &extension);
};

} // namespace kestrova
