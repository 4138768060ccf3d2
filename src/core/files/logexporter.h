#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace kestrova {

// Lets the user save a copy of the log file (the about box offers it).
class LogExporter
{
public:
    // Asks for a location with the save picker (extension "log", proposed name `appTitle`);
    // when one is chosen, writes the log's text there with FileHelper::saveFile, which
    // reports success or failure. Cancelling does nothing.
    static QCoro::Task<void> exportLog(QString logFilePath, QString appTitle);
};

} // namespace kestrova
