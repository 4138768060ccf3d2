/*
 * Copies one picked entry into an optional string of the app settings and persists it, leaving
 * both alone when the value is unchanged.
 */
#include "settings/devicechoicesetting.h"

#include "app/globalcontroller.h"

#include <QVariant>

#include <exception>

namespace kestrova {

bool DeviceChoiceSetting::store(GlobalController &controller, std::optional<QString> AppSettings::*setting,
                                const QVariant &itemData)
{
    // An item whose data is an empty string that is not null still counts as a chosen device.
    std::optional<QString> chosen = itemData.isNull() ? std::nullopt : std::optional<QString>(itemData.toString());
    if (chosen == controller.appSettings.*setting)
        return false;
    controller.appSettings.*setting = std::move(chosen);
    try {
        controller.persistAppSettings();
    } catch (const std::exception &error) {
        GlobalController::appLogger().e(QString::fromUtf8(error.what()));
    }
    return true;
}

} // namespace kestrova
