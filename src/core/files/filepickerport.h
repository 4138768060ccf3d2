#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace kestrova {

// The platform's file services as FileHelper needs them: the native open and save
// dialogs on desktop, the directory picker on iOS and the storage access framework
// on Android. The ui installs the desktop implementation; tests install scripted fakes.
class FilePickerPort
{
public:
    enum class Platform { desktop, android, ios };

    virtual ~FilePickerPort();

    // Decides which of FileHelper's paths (desktop, Android, iOS) is taken.
    virtual Platform platform() const = 0;

    // Desktop and iOS: the platform's open dialog (on desktop listing only files with the
    // allowed extensions, given without dots). The picked paths; empty when cancelled.
    virtual QCoro::Task<QStringList> pickFiles(QString title, QStringList allowedExtensions) = 0;

    // Desktop: the platform's save dialog proposing `proposedName`. It does not ask
    // about replacing an existing file (FileHelper does). The chosen path, or none.
    virtual QCoro::Task<std::optional<QString>> pickSaveFile(QString title, QStringList allowedExtensions,
                                                             QString proposedName) = 0;

    // The storage permission for ordinary paths; desktop grants it at once.
    virtual QCoro::Task<bool> requestStoragePermission();

    // iOS: the directory picker titled `title`; none when cancelled.
    virtual QCoro::Task<std::optional<QString>> pickDirectory(QString title);
    // iOS: removes the file picker's temporary copies.
    virtual void clearTemporaryFiles();

    // Android storage access framework. The defaults here serve platforms without it:
    // pickers answer none, queries answer false or none, reads and writes throw.
    // The system document picker at `initialUri`, filtered by one MIME type.
    virtual QCoro::Task<std::optional<QString>> pickDocument(QString initialUri, QString mimeType);
    // Asks the user to grant access to a directory; the granted directory's URI or none.
    virtual QCoro::Task<std::optional<QString>> requestDirectoryAccess(QString initialUri);
    virtual bool documentIsWritable(const QString &uri);
    virtual bool hasPersistedAccess(const QString &directoryUri);
    // The URI of the file named `name` in the directory, or none.
    virtual std::optional<QString> findFile(const QString &directoryUri, const QString &name);
    // Creates a file with the content; its URI, or none when creation failed.
    virtual std::optional<QString> createFile(const QString &directoryUri, const QString &name,
                                              const QString &mimeType, const QByteArray &content);
    // Replaces the whole content; false when the write did not succeed.
    virtual bool writeDocument(const QString &uri, const QByteArray &content);
    // The whole content; throws std::runtime_error when it cannot be read.
    virtual QByteArray readDocument(const QString &uri);
    // The document's display name (its file name).
    virtual QString displayName(const QString &uri);
};

} // namespace kestrova
