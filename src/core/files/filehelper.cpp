/*
 * Picks, reads and writes document files on desktop, Android and iOS behind one interface. A
 * location is either a plain path or an Android storage-framework URI; isSafPath tells them apart,
 * and URIs go through the installed picker port while paths use local file access. The pickers
 * return a location, or nothing when the user cancels, saveFile writes to one, and the payload
 * functions carry a file's name and bytes as JSON. The port, logger source and cache location are
 * process-wide and set from outside; without a port, URIs and pickers throw, but plain paths still
 * work.
 */
#include "files/filehelper.h"

#include "common/atomicfile.h"
#include "files/filepickerport.h"
#include "files/remotedocumentcache.h"
#include "i18n/apptranslations.h"
#include "logging/applogger.h"
#include "misc/mischelper.h"
#include "profile/platformhelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>

#include <stdexcept>

namespace kestrova {

namespace {

// Not owned: whoever installs the port keeps it alive as long as it is in use.
FilePickerPort *installedPickerPort = nullptr;
std::optional<QString> cacheDocumentsDirectory;
QString cacheAppTitle = QStringLiteral("Kestrova");
std::function<AppLogger *()> fileLoggerSource;

// For code that can't do without a port. saveFile tests the pointer itself, because plain paths
// work without one.
FilePickerPort &port()
{
    if (!installedPickerPort)
        throw std::runtime_error("Unexpected: no file picker installed");
    return *installedPickerPort;
}

// JavaScript's encodeURIComponent / decodeURIComponent, as storage-framework URIs use them.
QString encodeUriComponent(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'()")));
}

QString decodeUriComponent(const QString &text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

void showFileError(const QString &key, const QStringList &args = {})
{
    MiscHelper::showSnackbar(AppTranslations::tr(key, args), MiscHelperSnackbarTypes::error);
}

void writeLocalFile(const QString &path, const QByteArray &content)
{
    if (const std::optional<QString> error = AtomicFile::write(path, content))
        throw std::runtime_error("Unexpected: cannot write " + path.toStdString() + ": " + error->toStdString());
}

// Compared exactly, so the extension has to come in lower case and without its dot.
std::optional<QString> mimeTypeOf(const QString &extension)
{
    for (const auto &[known, type] : FileHelper::knownMimeTypes())
        if (known == extension)
            return type;
    return std::nullopt;
}

// An existing document is overwritten through its URI; failing that, the name is looked up in the
// directory, and only when nothing is found there a new file is made. Creating at once could leave
// a second file beside the first.
void writeSafFile(const QString &location, const QByteArray &content, const std::optional<QString> &overrideExtension)
{
    // The override may come with a dot, and either source in capitals: .TXT and notes.TXT both
    // give txt.
    const QString extension = (overrideExtension ? QString(*overrideExtension).remove(0, overrideExtension->startsWith(u'.') ? 1 : 0)
                                                 : FileHelper::extensionOf(FileHelper::getFilePathAndName(location).second))
                                  .toLower();
    const std::optional<QString> mimeType = mimeTypeOf(extension);
    if (!mimeType)
        throw std::runtime_error("Unexpected file extension: " + extension.toStdString());

    FilePickerPort &files = port();
    bool written = false;
    if (files.documentIsWritable(location)) {
        written = files.writeDocument(location, content);
    } else {
        const auto [directory, name] = FileHelper::getFilePathAndName(location);
        if (const auto found = files.findFile(directory, name))
            written = files.writeDocument(*found, content);
        else
            written = files.createFile(directory, name, *mimeType, content).has_value();
    }
    if (!written)
        throw std::runtime_error("Error while saving file, please try re-opening and saving the file again");
}

} // namespace

const std::vector<std::pair<QString, QString>> &FileHelper::knownMimeTypes()
{
    static const std::vector<std::pair<QString, QString>> table = {
        {QStringLiteral("json"), QStringLiteral("application/json")},
        {QStringLiteral("docx"), QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document")},
        {QStringLiteral("rtf"), QStringLiteral("application/rtf")},
        {QStringLiteral("txt"), QStringLiteral("text/plain")},
        {QStringLiteral("kvud"), QStringLiteral("application/kvud")},
        {QStringLiteral("log"), QStringLiteral("application/log")},
        {QStringLiteral("default"), QStringLiteral("*/*")},
    };
    return table;
}

void FileHelper::setPickerPort(FilePickerPort *port)
{
    installedPickerPort = port;
}

void FileHelper::setLoggerSource(std::function<AppLogger *()> source)
{
    fileLoggerSource = std::move(source);
}

void FileHelper::setCacheLocation(const QString &documentsDirectory, const QString &appTitle)
{
    cacheDocumentsDirectory = documentsDirectory;
    cacheAppTitle = appTitle;
}

// Returns nothing when the user cancels or the choice is refused with a message. The checks on
// extension and existence apply to the path pickers only; on Android the MIME type is the sole
// filter set here.
QCoro::Task<std::optional<QString>> FileHelper::openFilePicker(QStringList allowedExtensions, QString dialogTitle)
{
    FilePickerPort &files = port();
    if (files.platform() == FilePickerPort::Platform::android) {
        QStringList knownTypes;
        for (const QString &extension : allowedExtensions)
            if (const std::optional<QString> type = mimeTypeOf(extension))
                knownTypes.append(*type);
        // pickDocument takes a single type: for json alone it is application/json, for json and
        // docx together everything is offered.
        const QString mimeType = knownTypes.size() == 1 ? knownTypes.first() : QStringLiteral("*/*");
        co_return co_await files.pickDocument(QString(defaultAndroidLocation), mimeType);
    }

    const QStringList picked = co_await files.pickFiles(dialogTitle, allowedExtensions);
    if (picked.isEmpty())
        co_return std::nullopt;
    const QString path = picked.first();
    const QString name = QFileInfo(path).fileName();
    if (!allowedExtensions.contains(FileHelper::extensionOf(name))) {
        showFileError(QStringLiteral("fileDialogErrorNotEndsWithCorrectExtension"),
                  QStringList{name, allowedExtensions.join(QStringLiteral(", "))});
        co_return std::nullopt;
    }
    if (!QFileInfo::exists(path)) {
        // Nothing to open; the caller would only fail again on reading it.
        showFileError(QStringLiteral("fileDialogErrorDoesNotExist"), QStringList(name));
        co_return std::nullopt;
    }
    co_return path;
}

// Exactly one half of the pair is filled, the bytes with `asBytes`, else the text. An empty file
// gives an empty value, not a missing one; failures are thrown.
std::pair<std::optional<QString>, std::optional<QByteArray>> FileHelper::openFile(const QString &location, bool asBytes)
{
    QByteArray bytes;
    if (isSafPath(location)) {
        bytes = port().readDocument(location);
    } else {
        QFile file(location);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("Unexpected: cannot read " + location.toStdString() + ": "
                                     + file.errorString().toStdString());
        bytes = file.readAll();
        // readAll returns what it got before an error, so a partial read has to be told from a
        // complete one here.
        if (file.error() != QFileDevice::NoError)
            throw std::runtime_error("Unexpected: cannot read " + location.toStdString() + ": "
                                     + file.errorString().toStdString());
    }
    if (asBytes)
        return {std::nullopt, bytes};
    // Stateless makes a sequence cut off at the end of the file an error rather than something
    // held back for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw std::runtime_error("Unsupported file encoding: " + location.toStdString() + " is not valid UTF-8");
    return {std::move(text), std::nullopt};
}

// Finds where to save without writing the document. The desktop dialog gives directory and name
// together; Android and iOS give a directory first and then ask for the name. Each step the user
// breaks off ends with no result.
QCoro::Task<std::optional<QString>> FileHelper::saveFilePicker(QString extension, QString defaultName,
                                                               QStringList allowedExtensions, QString dialogTitle,
                                                               std::optional<QString> redirectFromSaveWithFile,
                                                               QString locationPrompt, QString locationHintFormat,
                                                               QString fileNameTitle)
{
    FilePickerPort &files = port();
    const FilePickerPort::Platform platform = files.platform();
    const QString proposedName = defaultName + u'.' + extension;
    QString directory;
    QString name;

    if (platform == FilePickerPort::Platform::desktop) {
        const std::optional<QString> picked = co_await files.pickSaveFile(dialogTitle, allowedExtensions, proposedName);
        if (!picked)
            co_return std::nullopt;
        const QFileInfo info(*picked);
        directory = info.path();
        name = info.fileName();
    } else {
        if (platform == FilePickerPort::Platform::android) {
            // An earlier location is reused without asking when it is a plain path, a writable
            // document, or a file whose directory was granted before.
            if (redirectFromSaveWithFile) {
                const QString &redirect = *redirectFromSaveWithFile;
                if (!isSafPath(redirect) || files.documentIsWritable(redirect)
                    || files.hasPersistedAccess(getFilePathAndName(redirect).first))
                    co_return redirect;
            }
            const std::optional<QString> granted = co_await files.requestDirectoryAccess(QString(defaultAndroidLocation));
            if (!granted)
                co_return std::nullopt;
            directory = *granted;
        } else {
            const std::optional<QString> chosen = co_await files.pickDirectory(locationPrompt);
            if (!chosen)
                co_return std::nullopt;
            if (*chosen == QLatin1String("/")) {
                showFileError(QStringLiteral("fileDialogErrorInvalidLocation"));
                co_return std::nullopt;
            }
            directory = *chosen;
        }
        const QString hint = platform == FilePickerPort::Platform::ios
                                 ? AppTranslations::fill(locationHintFormat, QStringList(directory))
                                 : QString();
        const std::optional<QString> typed = co_await MiscHelper::showInputDialog(proposedName, fileNameTitle, hint);
        if (!typed || typed->isEmpty())
            co_return std::nullopt;
        name = *typed;
    }

    // Case-sensitive on purpose: notes.TXT becomes notes.TXT.txt.
    if (!name.endsWith(u'.' + extension))
        name += u'.' + extension;
    const QString location = getFullPathOrUri(directory, name);

    // Tested on the finished name, since the added extension may have led to a different, existing
    // file. Android locations can be URIs, which QFileInfo can't look up.
    if (platform != FilePickerPort::Platform::android && QFileInfo::exists(location)) {
        // GCC 12 rejects braced argument lists inside coroutines, hence QStringList(...).
        const QString question = AppTranslations::tr(QStringLiteral("fileDialogWarningAlreadyExist"),
                                                     QStringList(location));
        const std::optional<bool> replace = co_await MiscHelper::showConfirmDialog(question);
        if (replace != true)
            co_return std::nullopt;
    }
    if (platform == FilePickerPort::Platform::ios)
        files.clearTemporaryFiles();
    co_return location;
}

// Arguments are taken by value because the coroutine may outlive the caller's own variables. A
// refused permission or a failed write doesn't reach the caller as an exception: it is shown to
// the user, so `postSave` is the caller's only sign that the write succeeded. An exception from
// `postSave` is handled as a failed save.
QCoro::Task<void> FileHelper::saveFile(QString location, std::optional<QString> stringContent,
                                       std::optional<QByteArray> bytesContent,
                                       std::optional<QString> overrideExtension, std::function<void()> postSave)
{
    const bool saf = isSafPath(location);
    // Without an installed port this is a desktop, where the permission is always granted.
    if (!saf && installedPickerPort && installedPickerPort->platform() != FilePickerPort::Platform::android) {
        const bool granted = co_await installedPickerPort->requestStoragePermission();
        if (!granted) {
            showFileError(QStringLiteral("storageErrorPermissionDenied"), QStringList(location));
            co_return;
        }
    }
    try {
        // Text wins when both are given; with neither, an empty file is written.
        const QByteArray content = stringContent ? stringContent->toUtf8() : bytesContent.value_or(QByteArray());
        if (saf)
            writeSafFile(location, content, overrideExtension);
        else
            writeLocalFile(location, content);
        if (postSave)
            postSave();
    } catch (const std::exception &error) {
        const QString message = QStringLiteral("FileHelper saveFile: ") + QString::fromUtf8(error.what());
        if (AppLogger *logger = fileLoggerSource ? fileLoggerSource() : nullptr)
            logger->e(message);
        else
            qCritical("%s", qPrintable(message));
        showFileError(QStringLiteral("fileDialogErrorSave"));
        co_return;
    }
    MiscHelper::showSnackbar(AppTranslations::tr(QStringLiteral("fileDialogInfoSaved"),
                                                 QStringList(getFilePathAndName(location).second)),
                             MiscHelperSnackbarTypes::info);
}

// The counterpart of writeFileFromPayload: base64 lets any bytes pass through JSON text. Reading
// as bytes skips the UTF-8 check, so binary formats work as well.
Json FileHelper::readFileToPayload(const QString &location)
{
    const QByteArray bytes = openFile(location, true).second.value_or(QByteArray());
    const QString name = isSafPath(location) ? port().displayName(location) : QFileInfo(location).fileName();
    return Json{{"path", location.toStdString()},
                {"name", name.toStdString()},
                {"bytes", bytes.toBase64().toStdString()}};
}

QCoro::Task<QString> FileHelper::writeFileFromPayload(Json payload, bool writeToCache, std::function<void()> postSave)
{
    const auto text = [&payload](const char *key) -> std::optional<QString> {
        const auto found = payload.find(key);
        if (found == payload.end() || !found->is_string())
            return std::nullopt;
        return QString::fromStdString(found->get<std::string>());
    };
    const std::optional<QString> path = text("path");
    const std::optional<QString> name = text("name");
    const std::optional<QString> base64 = text("bytes");
    if (!base64)
        throw std::runtime_error("Unexpected file payload without \"bytes\"");
    // Without this option invalid characters would be skipped and a damaged file written.
    const auto decoded = QByteArray::fromBase64Encoding(base64->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw std::runtime_error("Unexpected file payload: \"bytes\" is not valid base64");

    QString target;
    if (writeToCache) {
        QString fileName;
        // Only the last component is used, so a name with folders in it still lands in the cache:
        // ../b/a.kvud becomes a.kvud.
        if (name)
            fileName = lastPathComponent(*name);
        else if (path)
            fileName = lastPathComponent(isSafPath(*path) ? getFilePathAndName(*path).second : *path);
        else
            throw std::runtime_error("Unexpected file payload without \"name\" and \"path\"");
        RemoteDocumentCache::makeRoomFor(decoded.decoded.size());
        // With a.kvud present the next target is 1/a.kvud, then 2/a.kvud.
        target = getFullPathOrUri(getCacheRemoteDirectory(), fileName);
        // A file of the same name may be the open document's, which its replacement removes once
        // opened: a second one goes into a numbered folder of its own under its own name.
        for (int folder = 1; QFileInfo::exists(target); ++folder)
            target = getFullPathOrUri(getCacheRemoteDirectory() + u'/' + QString::number(folder), fileName);
        QDir().mkpath(QFileInfo(target).path());
    } else {
        if (!path)
            throw std::runtime_error("Unexpected file payload without \"path\"");
        target = *path;
    }
    std::optional<QString> overrideExtension;
    // The payload's name supplies the type, since a URI in `path` may not end in a readable name;
    // only the URI branch of saveFile uses it.
    if (name) {
        const QString extension = FileHelper::extensionOf(lastPathComponent(*name));
        if (!extension.isEmpty())
            overrideExtension = u'.' + extension;
    }
    // saveFile reports success by calling back. The lambda may hold references because this
    // coroutine's frame stays alive while it waits.
    bool written = false;
    co_await saveFile(target, std::nullopt, *decoded, overrideExtension, [&written, &postSave] {
        written = true;
        if (postSave)
            postSave();
    });
    // Answering the target anyway would have the caller open an older file of that name.
    if (!written)
        throw std::runtime_error("Unexpected: the file could not be written: " + target.toStdString());
    co_return target;
}

// Both separators are cut, whichever system the name comes from: C:\docs\a.txt gives a.txt. Names
// ending in a separator, and the two dot names, have no usable component and throw.
QString FileHelper::lastPathComponent(const QString &name)
{
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    const QString component = name.mid(cut + 1);
    if (component.isEmpty() || component == QLatin1String(".") || component == QLatin1String(".."))
        throw std::runtime_error("Unsupported file name in payload: \"" + name.toStdString() + "\"");
    return component;
}

// Spaces go and capitals are lowered: the title My App gives .myapp_cache_remote. The directory is
// made on every call if needed, so callers can write into it at once.
QString FileHelper::getCacheRemoteDirectory()
{
    const QString directory = QDir(cacheDocumentsDirectory.value_or(PlatformHelper::documentsDirectory())).filePath(
        u'.' + QString(cacheAppTitle).remove(u' ').toLower() + QStringLiteral("_cache_remote"));
    if (!QDir().mkpath(directory))
        throw std::runtime_error("Unexpected: cannot create the directory " + directory.toStdString());
    return directory;
}

// A leading dot doesn't start an extension: .profile has none, archive.tar.gz has gz. Case is kept
// as written.
QString FileHelper::extensionOf(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 ? fileName.mid(dot + 1) : QString();
}

// Undoes getFullPathOrUri: tree/primary%3ADocs%2Fa.txt decodes to tree/primary:Docs/a.txt, the
// last slash splits off a.txt, and everything from the last colon on is encoded again, giving
// tree/primary%3ADocs.
std::pair<QString, QString> FileHelper::getFilePathAndName(const QString &location)
{
    if (!isSafPath(location)) {
        const QFileInfo info(location);
        return {info.path(), info.fileName()};
    }
    const QString decoded = decodeUriComponent(location);
    const qsizetype slash = decoded.lastIndexOf(u'/');
    const QString name = decoded.mid(slash + 1);
    const QString rest = slash < 0 ? QString() : decoded.left(slash);
    const qsizetype colon = rest.lastIndexOf(u':');
    if (colon < 0)
        return {rest, name};
    return {rest.left(colon) + encodeUriComponent(rest.mid(colon)), name};
}

// In a URI the separator is part of the encoded document id, so it is escaped along with the name;
// a plain slash would begin a new segment.
QString FileHelper::getFullPathOrUri(const QString &directory, const QString &name)
{
    if (isSafPath(directory))
        return directory + encodeUriComponent(u'/' + name);
    if (directory.isEmpty())
        return name;
    return directory.endsWith(u'/') ? directory + name : directory + u'/' + name;
}

// Of a URI, everything up to the last colon, scheme and volume included, is dropped, so
// primary%3ADocs%2Fa.txt is shown as Docs/a.txt. That result can't be used as a location again.
QString FileHelper::getFriendlyFullPathOrUri(const QString &location)
{
    if (!isSafPath(location))
        return location;
    const QString decoded = decodeUriComponent(location);
    return decoded.mid(decoded.lastIndexOf(u':') + 1);
}

// The test ignores case and looks only at the beginning, so it also holds for directory URIs, as
// getFullPathOrUri needs.
bool FileHelper::isSafPath(const QString &location)
{
    return location.toLower().startsWith(QLatin1String("content://com.android."));
}

} // namespace kestrova
