/*
 * Keeps the folder of received documents bounded by deleting files by age, and removes single
 * documents on request. Both ways end in removeWithFolder, which takes the emptied subfolder along
 * but never the cache folder itself.
 */
#include "files/remotedocumentcache.h"

#include "files/filehelper.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <algorithm>

namespace kestrova {

namespace {

// Removes `location` and then its folder when that is an empty numbered folder of the cache.
void removeWithFolder(const QString &root, const QString &location)
{
    QFile::remove(location);
    const QString folder = QFileInfo(location).absolutePath();
    // rmdir refuses a folder that still holds something, so other files beside the removed one
    // survive.
    if (QDir::cleanPath(folder) != QDir::cleanPath(root))
        QDir(root).rmdir(folder);
}

} // namespace

void RemoteDocumentCache::makeRoomFor(qint64 incomingBytes)
{
    const QString root = FileHelper::getCacheRemoteDirectory();
    QList<QFileInfo> files;
    for (QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();)
        files.append(it.nextFileInfo());
    std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() > b.lastModified();
    });
    qint64 total = incomingBytes;
    bool full = false;
    for (qsizetype i = 0; i < files.size(); ++i) {
        total += files[i].size();
        // Once set, full stays set, so everything older goes even if it would fit. With 10 MiB
        // incoming and files of 40, 20 and 5 MiB, the total reaches 50, then 70: the second and
        // third are removed.
        full = full || (i > 0 && total > maxTotalBytes);
        if (full)
            removeWithFolder(root, files[i].filePath());
    }
}

void RemoteDocumentCache::discard(const QString &location)
{
    const QString root = QDir::cleanPath(FileHelper::getCacheRemoteDirectory());
    // The path is cleaned first so that ".." cannot lead out of the folder, and the added slash
    // keeps a sibling whose name merely begins like the root from matching.
    if (QDir::cleanPath(location).startsWith(root + u'/'))
        removeWithFolder(root, location);
}

} // namespace kestrova
