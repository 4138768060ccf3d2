#pragma once

#include "platform/screenwakelock.h"

#include <QStringList>

namespace kestrova {

// Headless ScreenWakeLock for tests: records "enable" and "disable" in call order.
class ScriptedScreenWakeLock : public ScreenWakeLock
{
public:
    QStringList calls;

    void enable() override;
    void disable() override;
    bool isEnabled() const override { return _enabled; }

private:
    bool _enabled = false;
};

} // namespace kestrova
