#pragma once

#include "command/basecommand.h"
#include "command/clientevents.h"

namespace kestrova {

// An event the controlling prompter reports to its host.
class ClientEventCommand : public BaseCommand
{
public:
    static constexpr CommandTypes commandType = CommandTypes::clientEvent;

    explicit ClientEventCommand(ClientEvents clientEvent);

    ClientEvents clientEvent() const;

    // A name that is not recognised (letter case ignored) reads as unknown.
    static ClientEventCommand fromJson(const Json &json);

private:
    friend class BaseCommand;
    explicit ClientEventCommand(const BaseCommand &command)
        : BaseCommand(command)
    {
    }
};

} // namespace kestrova
