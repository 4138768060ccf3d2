#pragma once

#include "formats/formattedline.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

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
    // "rtf" and "docx" its lines with their formatting, with its bookmarks as bookmarks of the format named by their
    // labels. Other extensions throw "Unexpected pathExtension: ".
    static QByteArray exportScript(const UniversalScript &script, const QString &extension);

private:
    // For each object replacement character of the script's plain text, in order: the label
    // of the bookmark it stands for, or none.
    static QList<std::optional<QString>> _embeds(const UniversalScript &script);
    // The formatting of each line of the script.
    static QList<FormattedLine> _lineFormats(const UniversalScript &script);
};

} // namespace kestrova
