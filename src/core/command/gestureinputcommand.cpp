/*
 * Stores a gesture in a command record by its name and turns that name back into the enumerator
 * when it is read.
 */
#include "command/gestureinputcommand.h"

#include "command/jsonfields.h"

namespace kestrova {

GestureInputCommand::GestureInputCommand(InputGestureTypes gestureType)
    : BaseCommand(commandType, Json::object({{"gestureType", enumName(gestureType)}}))
{
}

InputGestureTypes GestureInputCommand::gestureType() const
{
    const std::string &name = field("gestureType").get_ref<const std::string &>();
    return enumFromName<InputGestureTypes>(std::string_view(name), InputGestureTypes::tap);
}

GestureInputCommand GestureInputCommand::fromJson(const Json &json)
{
    // Going through the enumerator normalises the spelling: "TAP" matches tap and is stored as
    // "tap". A missing or non-string value throws instead of reading as tap.
    const std::string &name = JsonFields::requireString(json, "gestureType", "gestureInput");
    return GestureInputCommand(enumFromName<InputGestureTypes>(std::string_view(name), InputGestureTypes::tap));
}

} // namespace kestrova
