#pragma once

#include "common/json.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace kestrova {

class AppLogger;
class FilePickerPort;

// Every file the program opens or saves on the user's behalf goes through here: paths on
// desktop, storage-framework URIs ("content://com.android.") on Android. Both travel as one
// text, the location. User-visible failures of pickers and saves are snackbars.
class FileHelper
{
public:
    // Extension -> MIME type, in table order ("default" last).
    static const std::vector<std::pair<QString, QString>> &knownMimeTypes();
    // Where the Android pickers start: the Downloads folder of the primary storage.
    static constexpr QLatin1StringView defaultAndroidLocation{
        "content://com.android.externalstorage.documents/tree/primary%3ADownloads/document/primary%3ADownloads"};

    // The platform's file services; not owned. Must be installed before the pickers run.
    static void setPickerPort(FilePickerPort *port);
    // The application documents directory and the profile's title, which name the cache.
    // Until set: PlatformHelper::documentsDirectory() and "Kestrova".
    static void setCacheLocation(const QString &documentsDirectory, const QString &appTitle);
    // The logger a failed save is written to, asked at the failure (null: standard error).
    // The composition root installs it.
    static void setLoggerSource(std::function<AppLogger *()> source);

    static QCoro::Task<std::optional<QString>> openFilePicker(QStringList allowedExtensions, QString dialogTitle);

    // The content as UTF-8 text (first) or, asBytes, as bytes (second). Throws
    // std::runtime_error when the file cannot be read or its text is not valid UTF-8.
    static std::pair<std::optional<QString>, std::optional<QByteArray>> openFile(const QString &location,
                                                                                 bool asBytes = false);

    static QCoro::Task<std::optional<QString>> saveFilePicker(QString extension, QString defaultName,
                                                              QStringList allowedExtensions, QString dialogTitle,
                                                              std::optional<QString> redirectFromSaveWithFile,
                                                              QString locationPrompt, QString locationHintFormat,
                                                              QString fileNameTitle);

    // Writes `stringContent` (UTF-8) or `bytesContent`, replacing the file, then runs
    // `postSave`; reports success or failure by snackbar and never throws.
    static QCoro::Task<void> saveFile(QString location, std::optional<QString> stringContent,
                                      std::optional<QByteArray> bytesContent,
                                      std::optional<QString> overrideExtension = std::nullopt,
                                      std::function<void()> postSave = {});

    // {"path", "name", "bytes" (base64)}. Throws when the file cannot be read.
    static Json readFileToPayload(const QString &location);
    // Saves the payload's bytes (with saveFile's snackbars) and answers the location written;
    // `postSave` runs only when they were written. Into the cache, only the last path
    // component of "name" is used, never a path, and the oldest received documents make room
    // (RemoteDocumentCache).
    // Throws std::runtime_error on a payload without usable "path" or "bytes".
    static QCoro::Task<QString> writeFileFromPayload(Json payload, bool writeToCache = false,
                                                     std::function<void()> postSave = {});
    // The last component of a name or path given by a peer: never a directory, never a path.
    // Throws std::runtime_error for an empty, "." or ".." component.
    static QString lastPathComponent(const QString &name);

    // The cache directory of documents received from a controller; created when missing.
    static QString getCacheRemoteDirectory();

    static std::pair<QString, QString> getFilePathAndName(const QString &location);
    // The text after the last dot of a file name, "" when there is none (".profile" has none).
    static QString extensionOf(const QString &fileName);
    static QString getFullPathOrUri(const QString &directory, const QString &name);
    static QString getFriendlyFullPathOrUri(const QString &location);
    static bool isSafPath(const QString &location);
};

} // namespace kestrova
