#pragma once

#include "logging/loggerfilter.h"
#include "logging/loggeroutput.h"
#include "logging/loggerprinter.h"

#include <QMutex>
#include <QSet>

namespace kestrova {

// The logger every area writes to.
class AppLogger
{
public:
    AppLogger(LoggerFilter filter, LoggerPrinter printer, LoggerOutput *output);

    void d(const LogMessage &message);
    // Error entries carry the stack at the call, the first time only: an error repeated from the
    // same place (a peer's garbage, say) logs its message alone.
    void e(const LogMessage &message);
    void log(LogLevel level, const LogMessage &message, const QString &stackTrace = {});

    // The log file's full path (the export reads it).
    const QString &logFilePath() const { return _output->path(); }

    // The calling thread's stack, one frame a line, without this function's own frame
    // and the `skipFrames` frames above it.
    static QString currentStackTrace(int skipFrames = 0);

private:
    // The stacks logged so far, bounded; past the bound every stack is logged again.
    static constexpr qsizetype maxKnownStacks = 1024;
    QSet<size_t> _loggedStacks;
    QMutex _stacks;
    LoggerFilter _filter;
    LoggerPrinter _printer;
    LoggerOutput *_output;
};

} // namespace kestrova
