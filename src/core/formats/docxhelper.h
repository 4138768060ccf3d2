#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kestrova {

// Converts between Word documents (DOCX) and plain lines: text and line structure only.
class DocxHelper
{
public:
    // The document part is never inflated beyond this many bytes.
    static constexpr qint64 maxDocumentPartSize = 256 * 1024 * 1024;
    // Nor may its text grow beyond this many characters (nested paragraphs repeat text).
    static constexpr qsizetype maxTextLength = 64 * 1024 * 1024;

    // Reads the DOCX file at `location` (path or storage-framework URI) and answers
    // its content JSON text. Throws std::runtime_error on an unreadable file, an archive
    // that is not valid, a document part too large or not well-formed.
    static QString getDocumentData(const QString &location);
    // The same for the bytes of a DOCX file.
    static QString getDocumentDataFromBytes(const QByteArray &bytes);

    // The bytes of a Word document with one paragraph per line.
    static QByteArray writeDocumentData(const QStringList &lines);

private:
    static QByteArray _readDocumentPart(const QByteArray &bytes);
    // The content JSON text of the paragraphs' texts joined with line feeds.
    static QString _getContent(const QByteArray &documentXml);
};

} // namespace kestrova
