/*
 * Stores a server event by name and, for a refusal, the reason beside it. The two constructors
 * produce the two shapes of the record, and fromJson chooses between them by the event it reads.
 */
#include "command/servereventcommand.h"

#include "command/jsonfields.h"

namespace kestrova {

ServerEventCommand::ServerEventCommand(ServerEvents serverEvent)
    : BaseCommand(commandType, Json::object({{"serverEvent", enumName(serverEvent)}}))
{
}

// Takes no event because a reason implies prompterRefused.
ServerEventCommand::ServerEventCommand(PrompterRefusals reason)
    : BaseCommand(commandType, Json::object({{"serverEvent", enumName(ServerEvents::prompterRefused)},
                                             {"reason", enumName(reason)}}))
{
}

ServerEvents ServerEventCommand::serverEvent() const
{
    const std::string &name = field("serverEvent").get_ref<const std::string &>();
    return enumFromName<ServerEvents>(std::string_view(name), ServerEvents::unknown);
}

PrompterRefusals ServerEventCommand::reason() const
{
    const auto found = props().find("reason");
    // Records made from an event alone have no "reason" field, so its absence is normal and reads
    // as unknown.
    if (found == props().end())
        return PrompterRefusals::unknown;
    return enumFromName<PrompterRefusals>(std::string_view(found->get_ref<const std::string &>()),
                                          PrompterRefusals::unknown);
}

ServerEventCommand ServerEventCommand::fromJson(const Json &json)
{
    constexpr std::string_view owner = "serverEvent";
    const std::string &name = JsonFields::requireString(json, "serverEvent", owner);
    const ServerEvents event = enumFromName<ServerEvents>(std::string_view(name), ServerEvents::unknown);
    // A "reason" given with another event is neither checked nor kept.
    if (event != ServerEvents::prompterRefused)
        return ServerEventCommand(event);
    // Kept in a local string because the view passed on the next line needs it alive. An absent or
    // null reason ends as unknown; another non-string value throws.
    const std::string reason = JsonFields::optionalString(json, "reason", owner).value_or(std::string());
    return ServerEventCommand(enumFromName<PrompterRefusals>(std::string_view(reason), PrompterRefusals::unknown));
}

} // namespace kestrova
