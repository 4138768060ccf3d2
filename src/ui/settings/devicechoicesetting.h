#pragma once

#include <QString>

#include <optional>

class QVariant;

namespace kestrova {

class GlobalController;
struct AppSettings;

// A device chosen in a settings field (a screen, a microphone), stored at once; an item without
// data stands for the system's default.
class DeviceChoiceSetting
{
public:
    // True when the choice changed the setting. A failed write is logged and the choice holds for
    // this run.
    static bool store(GlobalController &controller, std::optional<QString> AppSettings::*setting,
                      const QVariant &itemData);
};

} // namespace kestrova
