#pragma once

#include "logging/applogger.h"

#include <QString>

namespace kestrova {

// Logs `message` (debug level) unless `logged` is set already, then sets it: a missing
// service is worth one line, not one per attempt. A null logger logs nothing.
inline void logOnce(AppLogger *logger, bool &logged, const QString &message)
{
    if (logged)
        return;
    logged = true;
    if (logger)
        logger->d(message);
}

} // namespace kestrova
