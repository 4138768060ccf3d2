/*
 * Stands in for the native side: answers come from prepared tables, and simulated events take the
 * same callHandler path as real ones.
 */
#include "input/scriptedmediakeychannel.h"

#include <QVariantMap>

namespace kestrova {

QVariant ScriptedMediaKeyChannel::invokeMethod(const QString &method)
{
    // Recorded before the error check, so failed calls are listed too.
    invoked.append(method);
    const auto error = errors.constFind(method);
    if (error != errors.constEnd())
        throw *error;
    return results.value(method);
}

void ScriptedMediaKeyChannel::sendMediaEvent(const QString &mediaEventType)
{
    sendMethodCall(QStringLiteral("onMediaEvent"), QVariantMap{{QStringLiteral("mediaEventType"), mediaEventType}});
}

void ScriptedMediaKeyChannel::sendMethodCall(const QString &method, const QVariant &arguments)
{
    callHandler(method, arguments);
}

} // namespace kestrova
