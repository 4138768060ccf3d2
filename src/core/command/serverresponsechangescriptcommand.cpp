/*
 * Builds and reads the answer to a change of script, with both values kept as fields of the base
 * command's JSON record instead of as members. fromJson ends in the public constructor, so a
 * parsed record passes the same object check as one built directly.
 */
#include "command/serverresponsechangescriptcommand.h"

#include "command/jsonfields.h"

#include <stdexcept>

namespace kestrova {

namespace {

// Called within the base initialiser, so a result that is no object throws before any command
// exists.
Json checkedResult(Json result)
{
    if (!result.is_object())
        throw std::invalid_argument("A set-up script result must be a JSON object");
    return result;
}

} // namespace

ServerResponseChangeScriptCommand::ServerResponseChangeScriptCommand(int scriptIndex, Json setupScriptResult)
    : BaseCommand(commandType, Json::object({{"scriptIndex", scriptIndex},
                                             {"setupScriptResult", checkedResult(std::move(setupScriptResult))}}))
{
}

int ServerResponseChangeScriptCommand::scriptIndex() const
{
    return field("scriptIndex").get<int>();
}

const Json &ServerResponseChangeScriptCommand::setupScriptResult() const
{
    return field("setupScriptResult");
}

ServerResponseChangeScriptCommand ServerResponseChangeScriptCommand::fromJson(const Json &json)
{
    constexpr std::string_view owner = "serverResponseChangeScript";
    const int scriptIndex = JsonFields::requireInt(json, "scriptIndex", owner);
    return ServerResponseChangeScriptCommand(scriptIndex, JsonFields::requireJsonObject(json, "setupScriptResult", owner));
}

} // namespace kestrova
