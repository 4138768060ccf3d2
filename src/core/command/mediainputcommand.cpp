/*
 * Stores a media key in a command record by name and converts the name back to the enumerator on
 * reading.
 */
#include "command/mediainputcommand.h"

#include "command/jsonfields.h"

namespace kestrova {

MediaInputCommand::MediaInputCommand(MediaEventTypes mediaEventType)
    : BaseCommand(commandType, Json::object({{"mediaEventType", enumName(mediaEventType)}}))
{
}

MediaEventTypes MediaInputCommand::mediaEventType() const
{
    const std::string &name = field("mediaEventType").get_ref<const std::string &>();
    return enumFromName<MediaEventTypes>(std::string_view(name), MediaEventTypes::eventPlayPause);
}

MediaInputCommand MediaInputCommand::fromJson(const Json &json)
{
    // Only an unrecognised name falls back to eventPlayPause; a missing or non-string value
    // throws. "EVENTNEXT" matches and is stored as "eventNext".
    const std::string &name = JsonFields::requireString(json, "mediaEventType", "mediaInput");
    return MediaInputCommand(enumFromName<MediaEventTypes>(std::string_view(name), MediaEventTypes::eventPlayPause));
}

} // namespace kestrova
