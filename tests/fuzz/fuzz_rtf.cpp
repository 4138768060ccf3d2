// Feeds arbitrary text to the RTF reader. Clear errors (an unbalanced "}", nesting too
// deep) are fine; crashes, hangs and sanitizer reports are not.
#include "formats/rtfhelper.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        kestrova::RtfHelper::getDocumentData(text);
    } catch (const std::runtime_error &) {
    }
    return 0;
}
