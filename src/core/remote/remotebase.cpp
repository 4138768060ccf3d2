/*
 * Gives the ends of the link their shared service reference and length-limited log lines.
 */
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
    remoteManagerService.logger().d(QStringLiteral("DEBUG -> ") + clip(text, maxLogLine));
}

void RemoteBase::logPrintError(const QString &text) const
{
    remoteManagerService.logger().e(QStringLiteral("ERROR -> ") + clip(text, maxLogLine));
}

QString RemoteBase::clip(const QString &text, qsizetype max)
{
    if (text.size() <= max)
        return text;
    // The mark is added on top of `max`: 2,005 characters cut at 2,000 end in "... (5 more
    // characters)", so the result is longer than the limit.
    return text.left(max) + QStringLiteral("... (") + QString::number(text.size() - max)
           + QStringLiteral(" more characters)");
}

} // namespace kestrova
