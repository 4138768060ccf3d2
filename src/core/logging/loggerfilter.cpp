/*
 * Compares levels by enumerator value, so LogLevel must stay ordered by severity.
 */
#include "logging/loggerfilter.h"

namespace kestrova {

LoggerFilter::LoggerFilter(LogLevel level) : _level(level) {}

bool LoggerFilter::shouldLog(const LogEntry &entry) const
{
    return entry.level >= _level;
}

} // namespace kestrova
