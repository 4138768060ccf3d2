#pragma once

#include "files/filepickerport.h"

#include <QList>
#include <QMap>
#include <QSet>

namespace kestrova {

// Headless FilePickerPort for tests: pickers answer from scripted queues (an empty queue
// cancels) and record what they were asked; the storage framework is an in-memory map of
// document URIs, made with FileHelper::getFullPathOrUri from a directory and a name.
// URIs are compared percent-decoded, as the framework resolves them.
class ScriptedFilePickerPort : public FilePickerPort
{
public:
    struct Request
    {
        QString kind; // "pickFiles", "pickSaveFile", "pickDirectory", "pickDocument", "requestDirectoryAccess"
        QString title; // title, or the initial URI of the Android pickers
        QStringList allowedExtensions;
        QString proposedName; // or the MIME type of pickDocument
    };

    Platform scriptedPlatform = Platform::desktop;
    bool storagePermission = true;
    QList<QStringList> pickedFiles;
    QList<std::optional<QString>> pickedLocations; // answers of every other picker, in order
    QList<Request> requests;
    int temporaryFilesCleared = 0;

    // The in-memory storage framework, keyed by decoded URIs (see key()).
    QMap<QString, QByteArray> documents;
    QSet<QString> writableDocuments;
    QSet<QString> persistedDirectories;
    static QString key(const QString &uri);
    bool failWrites = false;

    Platform platform() const override { return scriptedPlatform; }
    QCoro::Task<QStringList> pickFiles(QString title, QStringList allowedExtensions) override;
    QCoro::Task<std::optional<QString>> pickSaveFile(QString title, QStringList allowedExtensions,
                                                     QString proposedName) override;
    QCoro::Task<bool> requestStoragePermission() override;
    QCoro::Task<std::optional<QString>> pickDirectory(QString title) override;
    void clearTemporaryFiles() override;
    QCoro::Task<std::optional<QString>> pickDocument(QString initialUri, QString mimeType) override;
    QCoro::Task<std::optional<QString>> requestDirectoryAccess(QString initialUri) override;
    bool documentIsWritable(const QString &uri) override;
    bool hasPersistedAccess(const QString &directoryUri) override;
    std::optional<QString> findFile(const QString &directoryUri, const QString &name) override;
    std::optional<QString> createFile(const QString &directoryUri, const QString &name, const QString &mimeType,
                                      const QByteArray &content) override;
    bool writeDocument(const QString &uri, const QByteArray &content) override;
    QByteArray readDocument(const QString &uri) override;
    QString displayName(const QString &uri) override;

private:
    std::optional<QString> nextLocation(Request request);
};

} // namespace kestrova
