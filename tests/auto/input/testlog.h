#pragma once

#include "logging/applogger.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

// An application logger writing to a file of its own, so a test can read what was logged.
class TestLog
{
public:
    TestLog()
        : _output(_dir.filePath(QStringLiteral("test.log")))
    {
        _output.initialize();
    }

    kestrova::AppLogger &logger() { return _logger; }

    QString text() const
    {
        QFile file(_output.path());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    qsizetype count(const QString &part) const { return text().count(part); }

private:
    QTemporaryDir _dir;
    kestrova::LoggerOutput _output;
    kestrova::AppLogger _logger{kestrova::LoggerFilter(), kestrova::LoggerPrinter(), &_output};
};
