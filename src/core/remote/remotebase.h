#pragma once

#include <QObject>
#include <QString>

namespace kestrova {

class RemoteManagerService;

// What every end of the remote link shares: the one remote manager service, which gives the
// logger, the connection registry and the observables, and the link's log lines.
class RemoteBase : public QObject
{
    Q_OBJECT

public:
    explicit RemoteBase(RemoteManagerService &remoteManagerService, QObject *parent = nullptr);

    RemoteManagerService &remoteManagerService;

    // Link lines carry values a peer chose: each line is cut at maxLogLine characters.
    void logPrintDebug(const QString &text) const;
    void logPrintError(const QString &text) const;

    static constexpr qsizetype maxLogLine = 2000;
    // A peer's value inside a log line: cut at maxLogValue characters.
    static constexpr qsizetype maxLogValue = 80;
    // `text` cut at `max` characters, the cut marked with the count left out.
    static QString clip(const QString &text, qsizetype max);
};

} // namespace kestrova
