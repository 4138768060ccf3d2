#pragma once

#include <QFile>
#include <QMutex>
#include <QString>
#include <QStringList>

namespace kestrova {

// The log sink: every line goes to the console as is and, without colour sequences,
// to the log file, flushed at once. Lines may come from any thread (toolkit messages do):
// one entry's lines are written together, never interleaved with another's. A file that grows
// past `maxBytes` while the program runs becomes the one backup (path + ".1") and a new file begins.
class LoggerOutput
{
public:
    static constexpr int maxLines = 500;
    static constexpr qint64 defaultMaxBytes = 4 * 1024 * 1024;

    explicit LoggerOutput(const QString &path, qint64 maxBytes = defaultMaxBytes);

    // Creates the file when missing and trims it to its last 500 lines.
    // Throws std::runtime_error when the file cannot be created, read or written.
    void initialize();
    // Throws std::runtime_error when appending fails (the console still has the lines).
    void output(const QStringList &lines);

    const QString &path() const { return _path; }
    QString backupPath() const { return _path + QStringLiteral(".1"); }

private:
    void _rotate();

    QString _path;
    qint64 _maxBytes;
    QMutex _writing;
    QFile _logFile;
};

} // namespace kestrova
