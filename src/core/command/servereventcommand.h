#pragma once

#include "command/basecommand.h"
#include "command/serverevents.h"

namespace kestrova {

// An event the host's prompter reports to its controller.
class ServerEventCommand : public BaseCommand
{
public:
    static constexpr CommandTypes commandType = CommandTypes::serverEvent;

    explicit ServerEventCommand(ServerEvents serverEvent);

    ServerEvents serverEvent() const;

    // A name that is not recognised (letter case ignored) reads as unknown.
    static ServerEventCommand fromJson(const Json &json);

private:
    friend class BaseCommand;
    explicit ServerEventCommand(const BaseCommand &command)
        : BaseCommand(command)
    {
    }
};

} // namespace kestrova
