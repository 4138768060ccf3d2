/*
 * Builds the microphone list from the connected devices and the stored id. The device list is
 * passed in, so choices() and note() work on any list and do not query the hardware themselves.
 */
#include "settingsscreen/microphonechoices.h"

#include "i18n/apptranslations.h"

#include <QAudioDevice>
#include <QMediaDevices>

#include <algorithm>

namespace kestrova {

QList<MicrophoneChoices::Device> MicrophoneChoices::connectedDevices()
{
    QList<Device> devices;
    for (const QAudioDevice &input : QMediaDevices::audioInputs())
        devices.append({QString::fromUtf8(input.id()), input.description()});
    return devices;
}

QList<MicrophoneChoices::Choice> MicrophoneChoices::choices(const QList<Device> &devices,
                                                            const std::optional<QString> &stored)
{
    QList<Choice> choices{{AppTranslations::tr(QStringLiteral("microphoneSystemDefault")), std::nullopt}};
    // A device without a description is shown by its id, so its entry is not blank.
    for (const Device &device : devices)
        choices.append({device.description.isEmpty() ? device.id : device.description, device.id});
    // With no stored id the comparison is false for every device.
    const bool listed = std::any_of(devices.begin(), devices.end(),
                                    [&stored](const Device &device) { return device.id == stored; });
    // With devices A and B and stored C, the list has four entries: the default, A, B and C.
    if (stored && !listed)
        choices.append({AppTranslations::tr(QStringLiteral("microphoneNotConnected"), {*stored}), *stored});
    return choices;
}

std::optional<QString> MicrophoneChoices::note(const QList<Device> &devices)
{
    if (!devices.isEmpty())
        return std::nullopt;
    return AppTranslations::tr(QStringLiteral("microphoneNoDevice"));
}

} // namespace kestrova
