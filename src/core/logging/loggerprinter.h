#pragma once

#include "logging/logentry.h"

#include <QStringList>

namespace kestrova {

// Turns an entry into text lines: coloured level prefix, local time, message, stack trace.
class LoggerPrinter
{
public:
    QStringList log(const LogEntry &entry) const;

    // The level's prefix wrapped in its 256-colour console sequence (debug: bare).
    static QString label(LogLevel level);
    // ISO 8601 local time with milliseconds, and microseconds only when not zero.
    static QString timeText(qint64 microsecondsSinceEpoch);
};

} // namespace kestrova
