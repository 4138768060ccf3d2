// Feeds arbitrary bytes to the DOCX reader, as a whole archive and, to reach the XML
// parser quickly, as the document part of a stored archive. Clear errors are fine;
// crashes, hangs, leaks and sanitizer reports are not.
#include "formats/docxhelper.h"

#include <QByteArray>

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace {

QByteArray storedDocx(const uint8_t *data, size_t size)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer);
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_source_t *part = zip_source_buffer(archive, data, size, 0);
    const zip_int64_t index = zip_file_add(archive, "word/document.xml", part, 0);
    zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    zip_close(archive);
    QByteArray bytes;
    zip_source_open(buffer);
    zip_source_seek(buffer, 0, SEEK_END);
    bytes.resize(qsizetype(zip_source_tell(buffer)));
    zip_source_seek(buffer, 0, SEEK_SET);
    zip_source_read(buffer, bytes.data(), zip_uint64_t(bytes.size()));
    zip_source_close(buffer);
    zip_source_free(buffer);
    return bytes;
}

void read(const QByteArray &docx)
{
    try {
        kestrova::DocxHelper::getDocumentDataFromBytes(docx);
    } catch (const std::runtime_error &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 0 && data[0] == 'P') {
        read(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    } else if (size > 0) {
        read(storedDocx(data + 1, size - 1));
    }
    return 0;
}
