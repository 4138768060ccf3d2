#include "command/servereventcommand.h"

#include "command/jsonfields.h"

namespace kestrova {

ServerEventCommand::ServerEventCommand(ServerEvents serverEvent)
    : BaseCommand(commandType, Json::object({{"serverEvent", enumName(serverEvent)}}))
{
}

ServerEvents ServerEventCommand::serverEvent() const
{
    const std::string &name = field("serverEvent").get_ref<const std::string &>();
    return enumFromName<ServerEvents>(std::string_view(name), ServerEvents::unknown);
}

ServerEventCommand ServerEventCommand::fromJson(const Json &json)
{
    const std::string &name = JsonFields::requireString(json, "serverEvent", "serverEvent");
    return ServerEventCommand(enumFromName<ServerEvents>(std::string_view(name), ServerEvents::unknown));
}

} // namespace kestrova
