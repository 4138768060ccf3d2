#include "settings/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTimer>

#include <exception>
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("Unexpected settings store failure: cannot write %1: %2")
                                     .arg(QDir::toNativeSeparators(path), file.errorString())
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
        Json json = parseJson(text.toStdString());
        if (json.is_object())
            return json;
    } catch (const std::exception &) { // syntax errors, and number overflow reported as out_of_range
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
    const QByteArray backup = readWholeFile(backupFilePath()).trimmed();
    if (const auto stored = backup.isEmpty() ? std::nullopt : parseStoreText(backup))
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
    _writeScheduled = true;
    QTimer::singleShot(0, this, [this] {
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
    writeWholeFile(mainFilePath(), bytes);
    writeWholeFile(backupFilePath(), bytes);
}

} // namespace kestrova
