/*
 * Opens a Word package held in memory through libzip, finds parts by following relationships and
 * hands out their inflated bytes. A name lookup such as mainPartName() reads a .rels part through
 * part(), resolves the matching target against the folder of its source and returns it only if the
 * archive holds that part. part() sends plain deflated entries to inflateWhole() and streams the
 * rest through libzip in chunks. Damage and excess size surface as std::runtime_error from fail(),
 * while an absent part or relationship gives an empty result, except for the main document part.
 */
#include "formats/docxpackage.h"

#include <QXmlStreamReader>

#include <libdeflate.h>
#include <zip.h>

#include <stdexcept>
#include <string>

namespace kestrova {

namespace {

const char mainPartFallback[] = "word/document.xml";

struct EntryCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};
struct InflaterFree
{
    void operator()(libdeflate_decompressor *inflater) const { libdeflate_free_decompressor(inflater); }
};
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;
using Inflater = std::unique_ptr<libdeflate_decompressor, InflaterFree>;

// Being noreturn, it may end a switch case or a function that has to return a value, as in
// inflateWhole() and mainPartName().
[[noreturn]] void fail(const std::string &what)
{
    throw std::runtime_error("Unsupported DOCX file: " + what);
}

// A deflated part with known sizes and checksum, read raw and inflated in one call: several
// times faster than libzip's stream. Its declared size, already bounded, sizes the output, and
// whatever does not match it or the checksum is refused.
QByteArray inflateWhole(zip_t *archive, zip_uint64_t index, const zip_stat_t &stat, qsizetype archiveSize,
                        const std::string &name)
{
    // Checked before the buffer is allocated: an entry cannot hold more compressed bytes than the
    // whole archive, so a false header cannot ask for more memory than that.
    if (stat.comp_size > zip_uint64_t(archiveSize))
        fail(name + " is damaged (its compressed size exceeds the file)");
    // ZIP_FL_COMPRESSED makes libzip hand over the raw bytes, so it neither inflates nor verifies
    // them; the size and CRC checks below take over that work.
    Entry entry(zip_fopen_index(archive, index, ZIP_FL_COMPRESSED));
    if (!entry)
        fail("cannot open " + name + " (" + zip_strerror(archive) + ")");
    QByteArray compressed(qsizetype(stat.comp_size), Qt::Uninitialized);
    if (zip_fread(entry.get(), compressed.data(), stat.comp_size) != zip_int64_t(stat.comp_size))
        fail("cannot read " + name + " (" + zip_file_strerror(entry.get()) + ")");
    const Inflater inflater(libdeflate_alloc_decompressor());
    if (!inflater)
        throw std::bad_alloc();
    // Left uninitialized because the check of `produced` below lets the buffer out only when all
    // of it has been written.
    QByteArray part(qsizetype(stat.size), Qt::Uninitialized);
    size_t produced = 0;
    switch (libdeflate_deflate_decompress(inflater.get(), compressed.constData(), size_t(compressed.size()),
                                          part.data(), size_t(part.size()), &produced)) {
    case LIBDEFLATE_SUCCESS:
        break;
    // Because `produced` is passed, libdeflate reports a stream that ends early as success; a
    // stream that is too long gives LIBDEFLATE_INSUFFICIENT_SPACE.
    case LIBDEFLATE_SHORT_OUTPUT:
    case LIBDEFLATE_INSUFFICIENT_SPACE:
        fail(name + " is damaged (its size differs from the declared size)");
    default:
        fail(name + " is damaged (invalid compressed data)");
    }
    // Catches the short stream: with 100 bytes declared and 90 inflated, the call succeeds and
    // `produced` is 90.
    if (produced != stat.size)
        fail(name + " is damaged (its size differs from the declared size)");
    if (libdeflate_crc32(0, part.constData(), size_t(part.size())) != stat.crc)
        fail(name + " is damaged (CRC error)");
    return part;
}

// `target` resolved against the folder of `source`; a leading "/" starts at the package root.
QString resolveTarget(const QString &source, const QString &target)
{
    // Holds the folders walked so far. From "word/document.xml", the target "../media/a.png"
    // starts with "word", drops it at ".." and gives "media/a.png"; "styles.xml" gives
    // "word/styles.xml".
    QStringList segments;
    if (!target.startsWith(u'/'))
        segments = source.section(u'/', 0, -2, QString::SectionSkipEmpty).split(u'/', Qt::SkipEmptyParts);
    for (const QString &segment : target.split(u'/', Qt::SkipEmptyParts)) {
        if (segment == QLatin1String("..")) {
            // A ".." above the package root is ignored.
            if (!segments.isEmpty())
                segments.removeLast();
        } else if (segment != QLatin1String(".")) {
            segments.append(segment);
        }
    }
    return segments.join(u'/');
}

// The relationships part of `source`: "_rels/.rels" for the package, "word/_rels/document.xml.rels"
// for "word/document.xml".
QString relationshipsPartOf(const QString &source)
{
    // Without a slash lastIndexOf() gives -1, so the folder is empty and "document.xml" yields
    // "_rels/document.xml.rels".
    const qsizetype slash = source.lastIndexOf(u'/');
    return source.left(slash + 1) + QLatin1String("_rels/") + source.mid(slash + 1) + QLatin1String(".rels");
}

} // namespace

void DocxPackage::ArchiveCloser::operator()(zip *archive) const
{
    // zip_discard() frees the archive and the source it owns without writing anything back.
    zip_discard(archive);
}

DocxPackage::DocxPackage(const QByteArray &bytes)
    : _bytes(bytes)
{
    // libzip opens an empty file as an empty archive; it is no Word document.
    if (bytes.isEmpty())
        fail("not a valid ZIP archive (the file is empty)");
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves ownership of the buffer with the caller; libzip reads straight from `bytes`
    // whenever a part is opened.
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source)
        fail(zip_error_strerror(&error));
    _archive.reset(zip_open_from_source(source, ZIP_RDONLY, &error));
    // Only a successful open takes over the source; after a failure it is still ours to free.
    if (!_archive) {
        zip_source_free(source);
        // Copied first, since zip_error_fini() releases the text that zip_error_strerror()
        // returned.
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        fail("not a valid ZIP archive (" + reason + ")");
    }
}

DocxPackage::~DocxPackage() = default;

QString DocxPackage::mainPartName() const
{
    // A target that the archive does not hold falls through to the fallback name as well.
    const QString target = _relationshipTarget(QString(), "officeDocument");
    if (!target.isEmpty() && _hasPart(target))
        return target;
    // A package without relationships still names its document part by convention.
    if (_hasPart(QLatin1String(mainPartFallback)))
        return QLatin1String(mainPartFallback);
    fail("it holds no main document part");
}

QString DocxPackage::relatedPartName(const QString &source, std::string_view type) const
{
    const QString target = _relationshipTarget(source, type);
    return !target.isEmpty() && _hasPart(target) ? target : QString();
}

QString DocxPackage::_relationshipTarget(const QString &source, std::string_view type) const
{
    // A missing relationships part reads as empty bytes, at which the reader stops with an error
    // and the result is empty. Malformed XML likewise ends the loop at the error, so only
    // relationships before it are seen.
    QXmlStreamReader reader(part(source.isEmpty() ? QStringLiteral("_rels/.rels") : relationshipsPartOf(source)));
    const QString wanted = QString::fromLatin1(type.data(), qsizetype(type.size()));
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // Word never writes a DTD; refusing it rules out entity expansion.
        if (token == QXmlStreamReader::DTD)
            return {};
        if (token != QXmlStreamReader::StartElement || reader.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        // An external target is an address outside the archive, not a part name.
        if (attributes.value(QLatin1String("TargetMode")) == u"External")
            continue;
        const QStringView relationshipType = attributes.value(QLatin1String("Type"));
        // Only the last segment counts, because the prefix differs between the transitional and
        // strict forms of the format. Without a slash, lastIndexOf() + 1 is 0 and the whole type
        // is compared.
        if (relationshipType.mid(relationshipType.lastIndexOf(u'/') + 1) == wanted)
            return resolveTarget(source, attributes.value(QLatin1String("Target")).toString());
    }
    return {};
}

bool DocxPackage::_hasPart(const QString &name) const
{
    // A name ending in a slash is a folder entry, which has no content to read.
    return zip_name_locate(_archive.get(), name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0 && !name.endsWith(u'/');
}

QByteArray DocxPackage::part(const QString &name) const
{
    const QByteArray utf8 = name.toUtf8();
    const std::string label = utf8.toStdString();
    // Part names are compared without regard to case; an exact match wins.
    zip_int64_t index = zip_name_locate(_archive.get(), utf8.constData(), 0);
    if (index < 0)
        index = zip_name_locate(_archive.get(), utf8.constData(), ZIP_FL_NOCASE);
    if (index < 0 || name.isEmpty() || name.endsWith(u'/'))
        return {};
    zip_stat_t stat;
    const bool sized
        = zip_stat_index(_archive.get(), zip_uint64_t(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE);
    // Both ways of reading rely on this check: inflateWhole() allocates the declared size in one
    // go, and the reserve() below does too.
    if (sized && stat.size > zip_uint64_t(maxPartSize))
        fail(label + " is larger than 256 MiB");
    constexpr zip_uint64_t wholeInflateFacts =
        ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    // Stored entries, other compression methods and encrypted entries take the stream below; an
    // encrypted one fails to open there, as no password is set.
    if ((stat.valid & wholeInflateFacts) == wholeInflateFacts && stat.comp_method == ZIP_CM_DEFLATE
        && stat.encryption_method == ZIP_EM_NONE)
        return inflateWhole(_archive.get(), zip_uint64_t(index), stat, _bytes.size(), label);
    Entry entry(zip_fopen_index(_archive.get(), zip_uint64_t(index), 0));
    if (!entry)
        fail("cannot open " + label + " (" + zip_strerror(_archive.get()) + ")");
    // The declared size may lie: read in chunks and stop at the bound.
    QByteArray bytes;
    if (sized)
        bytes.reserve(qsizetype(stat.size) + 1);
    constexpr qsizetype chunk = 1 << 16;
    for (;;) {
        // Each round grows the buffer by 64 KiB, reads into the new tail and cuts it back to what
        // arrived; a part of 70,000 bytes could take reads of 65,536, 4,464 and 0. The bound is
        // tested after each read, so the buffer exceeds it by at most one chunk.
        const qsizetype offset = bytes.size();
        bytes.resize(offset + chunk);
        const zip_int64_t read = zip_fread(entry.get(), bytes.data() + offset, chunk);
        if (read < 0)
            fail("cannot read " + label + " (" + zip_file_strerror(entry.get()) + ")");
        bytes.resize(offset + qsizetype(read));
        if (read == 0)
            break;
        if (bytes.size() > maxPartSize)
            fail(label + " is larger than 256 MiB");
    }
    return bytes;
}

} // namespace kestrova
