#pragma once

#include "common/json.h"

#include <QObject>
#include <QString>

#include <optional>

namespace kestrova {

// The persistent key-value store of the settings: one JSON object in
// <directory>/<storageName>.gs, copied to <storageName>.bak after every write.
// Values change in memory at once; the whole object is then written by a
// queued write (several changes in one turn of the event loop share it).
// Each file is replaced atomically, main file first, so a crash never leaves
// both unreadable.
class SettingsStore : public QObject
{
    Q_OBJECT
public:
    SettingsStore(const QString &directory, const QString &storageName, QObject *parent = nullptr);
    ~SettingsStore() override; // writes what is still queued

    QString mainFilePath() const;
    QString backupFilePath() const;

    // Reads the main file. When it is missing, empty or not a JSON object, the
    // backup is used when it holds one; otherwise the store starts empty. After
    // any such recovery both files are written again. Throws std::runtime_error
    // when they cannot be written.
    void open();

    // Null when the key is absent.
    Json read(const QString &key) const;
    bool contains(const QString &key) const;
    const Json &values() const { return _values; }

    void write(const QString &key, Json value);
    void remove(const QString &key);

    // Runs the queued write now. Answers false (and emits writeFailed) when
    // the files cannot be written; the write stays queued for the next change.
    bool flush();

    // A store file's text as a JSON object, or none when it is not one.
    static std::optional<Json> parseStoreText(const QByteArray &text);

Q_SIGNALS:
    void writeFailed(const QString &message);

private:
    void queueWrite();
    void writeFiles() const; // throws std::runtime_error

    QString _directory;
    QString _storageName;
    Json _values = Json::object();
    bool _writePending = false;
    bool _writeScheduled = false;
};

} // namespace kestrova
