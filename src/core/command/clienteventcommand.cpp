/*
 * Stores the event as its name and turns it back into the enum on reading. An unrecognised name is
 * replaced by "unknown" in fromJson(), so the text received is lost and is not sent on by
 * toJson().
 */
#include "command/clienteventcommand.h"

#include "command/jsonfields.h"

namespace kestrova {

ClientEventCommand::ClientEventCommand(ClientEvents clientEvent)
    : BaseCommand(commandType, Json::object({{"clientEvent", enumName(clientEvent)}}))
{
}

ClientEvents ClientEventCommand::clientEvent() const
{
    const std::string &name = field("clientEvent").get_ref<const std::string &>();
    return enumFromName<ClientEvents>(std::string_view(name), ClientEvents::unknown);
}

ClientEventCommand ClientEventCommand::fromJson(const Json &json)
{
    const std::string &name = JsonFields::requireString(json, "clientEvent", "clientEvent");
    return ClientEventCommand(enumFromName<ClientEvents>(std::string_view(name), ClientEvents::unknown));
}

} // namespace kestrova
