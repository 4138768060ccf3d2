#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace kestrova {

// The entries of the "Microphone" field for the microphoneDevice setting: the system's default
// input (no stored device) first, then each input device by its description. A stored device
// that is not connected keeps its entry, so the choice of an unplugged microphone survives.
class MicrophoneChoices
{
public:
    struct Device
    {
        QString id;
        QString description;
    };

    struct Choice
    {
        QString label;
        std::optional<QString> value; // none: the system's default
    };

    // The input devices Qt Multimedia lists now.
    static QList<Device> connectedDevices();
    static QList<Choice> choices(const QList<Device> &devices, const std::optional<QString> &stored);
    // What the field says when there is nothing to listen to; none while a device is there.
    static std::optional<QString> note(const QList<Device> &devices);
};

} // namespace kestrova
