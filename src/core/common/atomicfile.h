#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kestrova {

// Whole-file writes that never leave half a file: the bytes go beside the file
// and are renamed over it only once all are written.
class AtomicFile
{
public:
    // Answers the error text when the file could not be written.
    static std::optional<QString> write(const QString &path, const QByteArray &bytes);
};

} // namespace kestrova
