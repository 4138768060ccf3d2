/*
 * Keeps the script index as the record's one field. The constructor checks no range, so a negative
 * index is stored as given and the receiver has to check it against its document.
 */
#include "command/clientrequestchangescriptcommand.h"

#include "command/jsonfields.h"

namespace kestrova {

ClientRequestChangeScriptCommand::ClientRequestChangeScriptCommand(int scriptIndex)
    : BaseCommand(commandType, Json::object({{"scriptIndex", scriptIndex}}))
{
}

int ClientRequestChangeScriptCommand::scriptIndex() const
{
    return field("scriptIndex").get<int>();
}

ClientRequestChangeScriptCommand ClientRequestChangeScriptCommand::fromJson(const Json &json)
{
    return ClientRequestChangeScriptCommand(JsonFields::requireInt(json, "scriptIndex", "clientRequestChangeScript"));
}

} // namespace kestrova
