/*
 * Writes through QSaveFile: only commit replaces the target, so returning early, also after a
 * short write, leaves the old file.
 */
#include "common/atomicfile.h"

#include <QSaveFile>

namespace kestrova {

std::optional<QString> AtomicFile::write(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace kestrova
