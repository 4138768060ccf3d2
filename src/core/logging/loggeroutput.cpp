/*
 * Writes log lines to the console and a size-limited file. The initialize method must run before
 * output, because it trims what earlier runs left and leaves the file open for appending; it takes
 * no lock itself. Each output call holds the mutex throughout, rotation included.
 */
#include "logging/loggeroutput.h"

#include <QRegularExpression>

#include <cstdio>
#include <stdexcept>

namespace kestrova {

namespace {

[[noreturn]] void fail(const char *what, const QFile &file)
{
    throw std::runtime_error(std::string("Unexpected: ") + what + ": " + file.fileName().toStdString() + ": "
                             + file.errorString().toStdString());
}

QList<QByteArray> readLines(const QByteArray &bytes)
{
    // Text ending in a line feed splits into one extra empty piece, which would otherwise count as
    // a line.
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the line feed ending the last line
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

} // namespace

LoggerOutput::LoggerOutput(const QString &path, qint64 maxBytes) : _path(path), _maxBytes(maxBytes), _logFile(path) {}

void LoggerOutput::initialize()
{
    if (!_logFile.open(QIODevice::ReadWrite))
        fail("cannot open the log file", _logFile);
    const QList<QByteArray> lines = readLines(_logFile.readAll());
    if (lines.size() > maxLines) {
        QByteArray kept;
        // With 620 lines the copy starts at index 120 and keeps the last 500.
        for (qsizetype i = lines.size() - maxLines; i < lines.size(); ++i)
            kept += lines.at(i) + '\n';
        // Reading left the position at the end, and resize does not move it back, so the seek is
        // needed to write from the start.
        if (!_logFile.resize(0) || !_logFile.seek(0) || _logFile.write(kept) != kept.size() || !_logFile.flush())
            fail("cannot trim the log file", _logFile);
    }
    _logFile.close();
    if (!_logFile.open(QIODevice::WriteOnly | QIODevice::Append))
        fail("cannot open the log file", _logFile);
}

void LoggerOutput::output(const QStringList &lines)
{
    static const QRegularExpression colour(QStringLiteral("\x1b\\[[0-9;]*m"));
    const QMutexLocker locked(&_writing);
    for (const QString &line : lines) {
        std::fputs(line.toUtf8().append('\n').constData(), stdout);
        std::fflush(stdout);
        const QByteArray plain = QString(line).remove(colour).toUtf8() + '\n';
        // The size test lets a line longer than the limit go into an empty file, where rotating
        // would gain nothing.
        if (_logFile.size() > 0 && _logFile.size() + plain.size() > _maxBytes)
            _rotate();
        if (_logFile.write(plain) != plain.size() || !_logFile.flush())
            fail("cannot write the log file", _logFile);
    }
}

// Expects _writing to be held by the caller.
void LoggerOutput::_rotate()
{
    _logFile.close();
    // QFile::rename does not overwrite, so the previous backup has to go first. If the rename
    // still fails, the log is deleted to keep the size bounded.
    QFile::remove(backupPath());
    if (!QFile::rename(_path, backupPath()))
        QFile::remove(_path);
    if (!_logFile.open(QIODevice::WriteOnly | QIODevice::Append))
        fail("cannot open the log file", _logFile);
}

} // namespace kestrova
