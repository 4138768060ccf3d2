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

    void logPrintDebug(const QString &text) const;
    void logPrintError(const QString &text) const;
};

} // namespace kestrova
