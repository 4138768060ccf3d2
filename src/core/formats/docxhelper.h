#pragma once

#include "formats/docxpackage.h"
#include "formats/formattedline.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrova {

// Converts between Word documents (DOCX) and plain lines. The import keeps the text a reader
// sees: list labels, note marks with the notes after the text, field results; not what the
// author hid or deleted.
class DocxHelper
{
public:
    // No part is inflated beyond this many bytes.
    static constexpr qint64 maxDocumentPartSize = DocxPackage::maxPartSize;
    // Nor may its text grow beyond this many characters (nested paragraphs repeat text).
    static constexpr qsizetype maxTextLength = 64 * 1024 * 1024;

    // Reads the DOCX file at `location` (path or storage-framework URI) and answers
    // its content JSON text. Throws std::runtime_error on an unreadable file, an archive
    // that is not valid, a package without a main document part, a part too large or not
    // well-formed.
    static QString getDocumentData(const QString &location);
    // The same for the bytes of a DOCX file.
    static QString getDocumentDataFromBytes(const QByteArray &bytes);

    // The bytes of a Word document with one paragraph per line. The n-th object replacement
    // character (U+FFFC) of the lines stands for embeds[n]: a bookmark's label becomes a Word
    // bookmark of that name, anything else is left out. `formats`, when it has one entry per line,
    // gives the lines' alignment and run formatting.
    static QByteArray writeDocumentData(const QStringList &lines, const QList<std::optional<QString>> &embeds = {},
                                        const QList<FormattedLine> &formats = {});
};

} // namespace kestrova
