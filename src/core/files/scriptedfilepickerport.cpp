/*
 * Plays the platform's part from prepared data: pickers log a request and hand out the next queued
 * answer, while document calls work on an in-memory map. All document and directory lookups go
 * through key(), so differently encoded spellings of a URI meet in one entry. URIs are built and
 * split by FileHelper, which keeps them in the form the calling code uses.
 */
#include "files/scriptedfilepickerport.h"

#include "files/filehelper.h"

#include <QUrl>

#include <stdexcept>

namespace kestrova {

// Decodes percent escapes, so "primary%3ADownloads" and "primary:Downloads" give the same key.
// Entries put into the containers directly must be in decoded form to be found. Apply it once
// only: "%253A" becomes "%3A", and a second pass would turn that into ":".
QString ScriptedFilePickerPort::key(const QString &uri)
{
    return QUrl::fromPercentEncoding(uri.toUtf8());
}

std::optional<QString> ScriptedFilePickerPort::nextLocation(Request request)
{
    // The request is recorded even when no answer is left. An empty queue counts as a cancelled
    // dialog, and a queued empty optional cancels one dialog in the middle of a script. The save,
    // directory, document and access pickers share this queue, so answers must be queued in the
    // order of the calls.
    requests.append(std::move(request));
    return pickedLocations.isEmpty() ? std::nullopt : pickedLocations.takeFirst();
}

QCoro::Task<QStringList> ScriptedFilePickerPort::pickFiles(QString title, QStringList allowedExtensions)
{
    // Open dialogs draw on their own queue, as each answer is a list of paths.
    requests.append({QStringLiteral("pickFiles"), title, allowedExtensions, {}});
    co_return pickedFiles.isEmpty() ? QStringList() : pickedFiles.takeFirst();
}

QCoro::Task<std::optional<QString>> ScriptedFilePickerPort::pickSaveFile(QString title, QStringList allowedExtensions,
                                                                         QString proposedName)
{
    co_return nextLocation({QStringLiteral("pickSaveFile"), title, allowedExtensions, proposedName});
}

QCoro::Task<bool> ScriptedFilePickerPort::requestStoragePermission()
{
    co_return storagePermission;
}

QCoro::Task<std::optional<QString>> ScriptedFilePickerPort::pickDirectory(QString title)
{
    co_return nextLocation({QStringLiteral("pickDirectory"), title, {}, {}});
}

void ScriptedFilePickerPort::clearTemporaryFiles()
{
    ++temporaryFilesCleared;
}

QCoro::Task<std::optional<QString>> ScriptedFilePickerPort::pickDocument(QString initialUri, QString mimeType)
{
    co_return nextLocation({QStringLiteral("pickDocument"), initialUri, {}, mimeType});
}

QCoro::Task<std::optional<QString>> ScriptedFilePickerPort::requestDirectoryAccess(QString initialUri)
{
    co_return nextLocation({QStringLiteral("requestDirectoryAccess"), initialUri, {}, {}});
}

bool ScriptedFilePickerPort::documentIsWritable(const QString &uri)
{
    // A writable mark alone is not enough; the document must exist too.
    return documents.contains(key(uri)) && writableDocuments.contains(key(uri));
}

bool ScriptedFilePickerPort::hasPersistedAccess(const QString &directoryUri)
{
    return persistedDirectories.contains(key(directoryUri));
}

std::optional<QString> ScriptedFilePickerPort::findFile(const QString &directoryUri, const QString &name)
{
    const QString uri = FileHelper::getFullPathOrUri(directoryUri, name);
    // Answers the URI as built, not its decoded key, so it can be passed on as a location.
    return documents.contains(key(uri)) ? std::optional<QString>(uri) : std::nullopt;
}

std::optional<QString> ScriptedFilePickerPort::createFile(const QString &directoryUri, const QString &name,
                                                          const QString &, const QByteArray &content)
{
    // Checked before the map is touched, so a scripted failure leaves earlier content intact.
    if (failWrites)
        return std::nullopt;
    const QString uri = FileHelper::getFullPathOrUri(directoryUri, name);
    documents.insert(key(uri), content);
    writableDocuments.insert(key(uri));
    return uri;
}

bool ScriptedFilePickerPort::writeDocument(const QString &uri, const QByteArray &content)
{
    if (failWrites)
        return false;
    // Replaces or adds the entry without consulting writableDocuments; callers learn about write
    // access from documentIsWritable.
    documents.insert(key(uri), content);
    return true;
}

QByteArray ScriptedFilePickerPort::readDocument(const QString &uri)
{
    // value() would answer an empty array for a missing key, hiding the failure from the caller.
    if (!documents.contains(key(uri)))
        throw std::runtime_error("Unexpected: no document at " + uri.toStdString());
    return documents.value(key(uri));
}

QString ScriptedFilePickerPort::displayName(const QString &uri)
{
    // Derived from the URI alone, so it needs no stored document.
    return FileHelper::getFilePathAndName(uri).second;
}

} // namespace kestrova
