#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <string_view>

struct zip;

namespace kestrova {

// The parts of a Word package (a ZIP archive) and the relationships between them: the main
// document is the part the package's officeDocument relationship names, and styles, numbering
// and notes are found through the main part's own relationships.
class DocxPackage
{
public:
    // No part is inflated beyond this many bytes.
    static constexpr qint64 maxPartSize = 256 * 1024 * 1024;

    // Opens the archive in `bytes`, which must outlive the package. Throws std::runtime_error
    // when it is not a valid ZIP archive.
    explicit DocxPackage(const QByteArray &bytes);
    ~DocxPackage();

    // The main document part's name. Throws std::runtime_error when the package has none.
    QString mainPartName() const;
    // The name of the part that `source` relates to by the relationship type whose last path
    // segment is `type` ("styles", "numbering", "footnotes"...); empty when there is none.
    QString relatedPartName(const QString &source, std::string_view type) const;
    // The part's bytes; empty when the package has no such part. Throws std::runtime_error
    // on a damaged or oversized part.
    QByteArray part(const QString &name) const;

private:
    struct ArchiveCloser
    {
        void operator()(zip *archive) const;
    };

    // The target of the first relationship of `type` in the relationships part of `source`
    // ("" for the package itself), resolved to a part name.
    QString _relationshipTarget(const QString &source, std::string_view type) const;
    bool _hasPart(const QString &name) const;

    const QByteArray &_bytes;
    std::unique_ptr<zip, ArchiveCloser> _archive;
};

} // namespace kestrova
