/*
 * Holds one JSON object in memory and mirrors it to a main file and a backup. open() fills the
 * object, and rewrites both files only when the main one did not parse. write() and remove()
 * change it and go through queueWrite() and flush() to writeFiles(). _writePending says that
 * memory is ahead of the disk, _writeScheduled that a timer shot is outstanding. Call open()
 * before any change, because it replaces the values and clears the pending flag.
 */
#include "settings/settingsstore.h"

#include "common/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <stdexcept>

namespace kestrova {

namespace {

QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeWholeFile(const QString &path, const QByteArray &bytes)
{
    if (const std::optional<QString> error = AtomicFile::write(path, bytes))
        throw std::runtime_error(QStringLiteral("Unexpected settings store failure: cannot write %1: %2")
                                     .arg(QDir::toNativeSeparators(path), *error)
                                     .toStdString());
}

} // namespace

SettingsStore::SettingsStore(const QString &directory, const QString &storageName, QObject *parent)
    : QObject(parent)
    , _directory(directory)
    , _storageName(storageName)
{
}

SettingsStore::~SettingsStore()
{
    // The queued timer shot dies with its context object, so a pending change has to be written
    // here.
    flush();
}

QString SettingsStore::mainFilePath() const
{
    return QDir(_directory).filePath(_storageName + QStringLiteral(".gs"));
}

QString SettingsStore::backupFilePath() const
{
    return QDir(_directory).filePath(_storageName + QStringLiteral(".bak"));
}

std::optional<Json> SettingsStore::parseStoreText(const QByteArray &text)
{
    try {
        Json json = parseJson(std::string_view(text.constData(), size_t(text.size())));
        // Valid JSON of another shape, such as [1], is refused too, because the store looks values
        // up by key.
        if (json.is_object())
            return json;
    } catch (const std::runtime_error &) { // syntax errors, number overflow
    }
    return std::nullopt;
}

void SettingsStore::open()
{
    _values = Json::object();
    _writePending = false;
    if (const auto stored = parseStoreText(readWholeFile(mainFilePath()))) {
        _values = *stored;
        return;
    }
    // A missing or empty main file counts as damaged too: the backup may still
    // hold the last good settings.
    if (const auto stored = parseStoreText(readWholeFile(backupFilePath())))
        _values = *stored;
    if (!QDir().mkpath(_directory))
        throw std::runtime_error(QStringLiteral("Unexpected settings store failure: cannot create %1")
                                     .arg(QDir::toNativeSeparators(_directory))
                                     .toStdString());
    writeFiles();
}

Json SettingsStore::read(const QString &key) const
{
    const auto found = _values.find(key.toStdString());
    // A stored null and an absent key give the same answer; contains() tells them apart.
    return found == _values.end() ? Json(nullptr) : *found;
}

bool SettingsStore::contains(const QString &key) const
{
    return _values.contains(key.toStdString());
}

void SettingsStore::write(const QString &key, Json value)
{
    _values[key.toStdString()] = std::move(value);
    queueWrite();
}

void SettingsStore::remove(const QString &key)
{
    if (_values.erase(key.toStdString()) > 0)
        queueWrite();
}

void SettingsStore::queueWrite()
{
    _writePending = true;
    if (_writeScheduled)
        return;
    // Three changes in one turn schedule one shot: the first gets here, the other two return
    // above, and the shot writes all three.
    _writeScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before flush(), so that a change made by a writeFailed handler can schedule a
        // new shot.
        _writeScheduled = false;
        flush();
    });
}

bool SettingsStore::flush()
{
    if (!_writePending)
        return true;
    try {
        writeFiles();
        // Reached only when both files were written. If the backup fails after the main file
        // succeeded, the flag stays set and the next flush writes both again.
        _writePending = false;
        return true;
    } catch (const std::runtime_error &error) {
        Q_EMIT writeFailed(QString::fromUtf8(error.what()));
        return false;
    }
}

void SettingsStore::writeFiles() const
{
    const QByteArray bytes = QByteArray::fromStdString(dumpJson(_values));
    // If this throws, the backup keeps its earlier content.
    writeWholeFile(mainFilePath(), bytes);
    writeWholeFile(backupFilePath(), bytes);
}

} // namespace kestrova
