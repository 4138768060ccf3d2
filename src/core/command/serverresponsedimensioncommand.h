#pragma once

#include "command/basecommand.h"

namespace kestrova {

// The host reports the size of its prompter screen in logical pixels.
class ServerResponseDimensionCommand : public BaseCommand
{
public:
    static constexpr CommandTypes commandType = CommandTypes::serverResponseDimension;

    ServerResponseDimensionCommand(double deviceWidth, double deviceHeight);

    double deviceWidth() const;
    double deviceHeight() const;

    static ServerResponseDimensionCommand fromJson(const Json &json);

private:
    friend class BaseCommand;
    explicit ServerResponseDimensionCommand(const BaseCommand &command)
        : BaseCommand(command)
    {
    }
};

} // namespace kestrova
