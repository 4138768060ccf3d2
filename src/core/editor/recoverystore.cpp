/*
 * Writes the open document's unsaved state to a recovery file and finds such files again on a
 * later start. A change starts a timer, the timer calls writeNow, and that asks the snapshot
 * function for the JSON, claims a file name with a lock if none is held yet, and saves. An empty
 * `_currentFile` means that no name is claimed; while one is, `_lock` holds its lock file. The
 * document path has to be set before the first write, since that settles the name.
 */
#include "editor/recoverystore.h"

#include "app/globalcontroller.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace kestrova {

namespace {

const QString copySuffix = QStringLiteral(".recovery");
// Our own files, but read back after a crash: a copy beyond this is not a document we wrote.
constexpr qint64 maxCopySize = qint64(256) * 1024 * 1024;

void logError(const QString &message)
{
    if (GlobalController::isLoggerReady())
        GlobalController::appLogger().e(message);
}

// Held while a copy is ours; a lock whose process is gone is free again, however old it is.
std::unique_ptr<QLockFile> tryLock(const QString &copyFile)
{
    auto lock = std::make_unique<QLockFile>(copyFile + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

} // namespace

RecoveryStore::RecoveryStore(QString directory, std::chrono::milliseconds writeDelay, QObject *parent)
    : QObject(parent), _directory(std::move(directory))
{
    _timer.setSingleShot(true);
    _timer.setInterval(writeDelay);
    connect(&_timer, &QTimer::timeout, this, &RecoveryStore::writeNow);
}

RecoveryStore::~RecoveryStore() = default;

void RecoveryStore::setDocumentPath(std::optional<QString> documentPath)
{
    // The copy still belongs to the previous path; the next write claims a name for the new one.
    discard();
    _documentPath = std::move(documentPath);
}

void RecoveryStore::changed()
{
    // Not restarted by later changes: steady typing is still copied every delay.
    if (!_timer.isActive())
        _timer.start();
}

void RecoveryStore::discard()
{
    _timer.stop();
    if (_currentFile.isEmpty())
        return;
    // Deleted while still locked: unlocked first, it could be listed by another instance as left
    // over.
    QFile::remove(_currentFile);
    unlockCurrent();
    _currentFile.clear();
}

bool RecoveryStore::writeNow()
{
    _timer.stop();
    const std::optional<Json> document = _snapshot ? _snapshot() : std::nullopt;
    // Nothing unsaved, as after undoing every change, or no snapshot function: an older copy would
    // be outdated.
    if (!document) {
        discard();
        return true;
    }
    if (_currentFile.isEmpty()) {
        QDir().mkpath(_directory);
        lockCurrent();
        if (_currentFile.isEmpty()) {
            logError(QStringLiteral("RecoveryStore: no free recovery file in ") + _directory);
            return false;
        }
    }
    Json copy = Json::object();
    // Null stands for a document never saved; leftovers turns it back into no path.
    copy["documentPath"] = _documentPath ? Json(toStd(*_documentPath)) : Json();
    copy["document"] = *document;
    const QByteArray bytes = QByteArray::fromStdString(dumpJson(copy));
    // QSaveFile replaces the target only on commit, so a failed write leaves the former copy
    // whole. The name and lock are kept, and the next change tries again.
    QSaveFile file(_currentFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        logError(QStringLiteral("RecoveryStore: cannot write ") + _currentFile + QStringLiteral(": ")
                 + file.errorString());
        return false;
    }
    Q_EMIT written(_currentFile);
    return true;
}

QString RecoveryStore::fileFor(const std::optional<QString> &documentPath) const
{
    const QDir directory(_directory);
    if (documentPath) {
        const QByteArray key = QFileInfo(*documentPath).absoluteFilePath().toUtf8();
        // The first 32 hex digits, 16 bytes of the hash, give a file name of fixed length without
        // characters a path could bring in.
        return directory.filePath(
            QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32)) + copySuffix);
    }
    // A lock without a copy is a name claimed but not yet written: with untitled-1.recovery and
    // untitled-2.recovery.lock present, the result is untitled-3.recovery.
    for (int n = 1;; ++n) {
        const QString file = directory.filePath(QStringLiteral("untitled-%1").arg(n) + copySuffix);
        if (!QFileInfo::exists(file) && !QFileInfo::exists(file + QStringLiteral(".lock")))
            return file;
    }
}

// `_currentFile` stays empty when neither name can be locked, which writeNow reports as a failure.
void RecoveryStore::lockCurrent()
{
    // The same file open in another running instance keeps its own copy: take an untitled one.
    for (const auto &name : {_documentPath, std::optional<QString>()}) {
        const QString file = fileFor(name);
        if (auto lock = tryLock(file)) {
            _lock = std::move(lock);
            _currentFile = file;
            return;
        }
    }
}

void RecoveryStore::unlockCurrent()
{
    _lock.reset();
}

QList<RecoveryStore::Copy> RecoveryStore::leftovers() const
{
    QList<Copy> copies;
    const QDir directory(_directory);
    const QFileInfoList files =
        directory.entryInfoList(QStringList(QStringLiteral("*") + copySuffix), QDir::Files, QDir::Time);
    for (const QFileInfo &info : files) {
        const QString file = info.absoluteFilePath();
        // A lock held by a running program (this one included): that copy is still being kept.
        if (info.size() > maxCopySize || !tryLock(file))
            continue;
        QFile reader(file);
        if (!reader.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = reader.readAll();
        // A missing key throws as a parse error does: the copy is logged and skipped but stays on
        // disk.
        try {
            const Json copy = parseJson(std::string_view(bytes.constData(), size_t(bytes.size())));
            const Json &path = copy.at("documentPath");
            copies.append({file, path.is_string() ? std::optional(fromStd(path.get<std::string>())) : std::nullopt,
                           dumpJsonQ(copy.at("document")), info.lastModified()});
        } catch (const std::exception &error) {
            logError(QStringLiteral("RecoveryStore: unreadable copy ") + file + QStringLiteral(": ")
                     + QString::fromUtf8(error.what()));
        }
    }
    return copies;
}

void RecoveryStore::adopt(const Copy &copy, std::optional<QString> documentPath)
{
    discard();
    _documentPath = std::move(documentPath);
    // If another instance holds the lock, no file is adopted and the next write claims one by
    // path.
    if (auto lock = tryLock(copy.file)) {
        _lock = std::move(lock);
        _currentFile = copy.file;
    }
}

void RecoveryStore::remove(const Copy &copy)
{
    QFile::remove(copy.file);
}

} // namespace kestrova
