#pragma once

#include "command/basecommand.h"
#include "command/prompterrefusals.h"
#include "command/serverevents.h"

namespace kestrova {

// An event the host's prompter reports to its controller. A refusal also carries its "reason";
// no other event has that key, so older peers see the records they know unchanged.
class ServerEventCommand : public BaseCommand
{
public:
    static constexpr CommandTypes commandType = CommandTypes::serverEvent;

    explicit ServerEventCommand(ServerEvents serverEvent);
    // The `prompterRefused` event with its reason.
    explicit ServerEventCommand(PrompterRefusals reason);

    ServerEvents serverEvent() const;
    // The reason of a refusal; unknown for other events and for a reason not recognised.
    PrompterRefusals reason() const;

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
