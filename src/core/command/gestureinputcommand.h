#pragma once

#include "command/basecommand.h"
#include "command/inputgesturetypes.h"

namespace kestrova {

// A pointer or touch gesture.
class GestureInputCommand : public BaseCommand
{
public:
    static constexpr CommandTypes commandType = CommandTypes::gestureInput;

    explicit GestureInputCommand(InputGestureTypes gestureType);

    InputGestureTypes gestureType() const;

    // A name that is not recognised (letter case ignored) reads as tap.
    static GestureInputCommand fromJson(const Json &json);

private:
    friend class BaseCommand;
    explicit GestureInputCommand(const BaseCommand &command)
        : BaseCommand(command)
    {
    }
};

} // namespace kestrova
