#pragma once

#include <QFile>
#include <QMutex>
#include <QString>
#include <QStringList>

namespace kestrova {

// The log sink: every line goes to the console as is and, without colour sequences,
// to the log file, flushed at once. Lines may come from any thread (toolkit messages do):
// one entry's lines are written together, never interleaved with another's.
class LoggerOutput
{
public:
    static constexpr int maxLines = 500;

    explicit LoggerOutput(const QString &path);

    // Creates the file when missing and trims it to its last 500 lines.
    // Throws std::runtime_error when the file cannot be created, read or written.
    void initialize();
    // Throws std::runtime_error when appending fails (the console still has the lines).
    void output(const QStringList &lines);

    const QString &path() const { return _path; }

private:
    QString _path;
    QMutex _writing;
    QFile _logFile;
};

} // namespace kestrova
