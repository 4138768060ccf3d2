#pragma once

#include "logging/logentry.h"

namespace kestrova {

// Passes entries at or above its level; the application logs at every level.
class LoggerFilter
{
public:
    explicit LoggerFilter(LogLevel level = LogLevel::verbose);

    bool shouldLog(const LogEntry &entry) const;

private:
    LogLevel _level;
};

} // namespace kestrova
