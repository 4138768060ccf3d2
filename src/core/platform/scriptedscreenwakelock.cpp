/*
 * Logs each call by name and keeps the last one as the enabled state.
 */
#include "platform/scriptedscreenwakelock.h"

namespace kestrova {

void ScriptedScreenWakeLock::enable()
{
    calls.append(QStringLiteral("enable"));
    _enabled = true;
}

void ScriptedScreenWakeLock::disable()
{
    calls.append(QStringLiteral("disable"));
    _enabled = false;
}

} // namespace kestrova
