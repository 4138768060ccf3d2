#pragma once

#include "command/basecommand.h"
#include "command/mediaeventtypes.h"

namespace kestrova {

// A media key of a remote clicker or headset.
class MediaInputCommand : public BaseCommand
{
public:
    static constexpr CommandTypes commandType = CommandTypes::mediaInput;

    explicit MediaInputCommand(MediaEventTypes mediaEventType);

    MediaEventTypes mediaEventType() const;

    // A name that is not recognised (letter case ignored) reads as eventPlayPause.
    static MediaInputCommand fromJson(const Json &json);

private:
    friend class BaseCommand;
    explicit MediaInputCommand(const BaseCommand &command)
        : BaseCommand(command)
    {
    }
};

} // namespace kestrova
