#include "remote/remotebase.h"

#include "logging/applogger.h"
#include "remote/remotemanagerservice.h"

namespace kestrova {

RemoteBase::RemoteBase(RemoteManagerService &service, QObject *parent)
    : QObject(parent),
      remoteManagerService(service)
{
}

void RemoteBase::logPrintDebug(const QString &text) const
{
    remoteManagerService.logger().d(QStringLiteral("DEBUG -> ") + text);
}

void RemoteBase::logPrintError(const QString &text) const
{
    remoteManagerService.logger().e(QStringLiteral("ERROR -> ") + text);
}

} // namespace kestrova
