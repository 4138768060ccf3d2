#pragma once

#include "input/mediakeychannel.h"
#include "input/platformexception.h"

#include <QHash>
#include <QStringList>

#include <optional>

namespace kestrova {

// Headless MediaKeyChannel for tests: records every invoked method, answers from `results`
// (none when a method has no entry), fails a method listed in `errors`, and plays native
// calls with sendMediaEvent and sendMethodCall.
class ScriptedMediaKeyChannel : public MediaKeyChannel
{
public:
    QStringList invoked;
    QHash<QString, QVariant> results;
    QHash<QString, PlatformException> errors;

    QVariant invokeMethod(const QString &method) override;

    // The native "onMediaEvent" call with the given "mediaEventType" text.
    void sendMediaEvent(const QString &mediaEventType);
    void sendMethodCall(const QString &method, const QVariant &arguments);
};

} // namespace kestrova
