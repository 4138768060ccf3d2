/*
 * The record AppLogger builds for each message and hands to filter and printer.
 */
#pragma once

#include "logging/loglevel.h"
#include "logging/logmessage.h"

#include <QString>

namespace kestrova {

struct LogEntry
{
    LogLevel level = LogLevel::debug;
    LogMessage message = QString();
    QString stackTrace; // empty: none
};

} // namespace kestrova
