/*
 * Holds a panel action, stored by name, together with its optional parameter array, and rebuilds
 * such a record from JSON.
 */
#include "command/panelinputcommand.h"

#include "command/jsonfields.h"

#include <stdexcept>

namespace kestrova {

namespace {

// Runs while the fields are being put together, so a wrong parameter throws before a record
// exists. It checks the outer type only, not the elements or whether the action expects a
// parameter.
Json checkedParameter(Json parameter)
{
    if (!parameter.is_null() && !parameter.is_array())
        throw std::invalid_argument("A panel input parameter must be null or a JSON array");
    return parameter;
}

} // namespace

PanelInputCommand::PanelInputCommand(PrompterActions prompterAction, Json parameter)
    : BaseCommand(commandType, Json::object({{"prompterAction", enumName(prompterAction)},
                                             {"parameter", checkedParameter(std::move(parameter))}}))
{
}

PrompterActions PanelInputCommand::prompterAction() const
{
    const std::string &name = field("prompterAction").get_ref<const std::string &>();
    return enumFromName<PrompterActions>(std::string_view(name), PrompterActions::unknown);
}

const Json &PanelInputCommand::parameter() const
{
    return field("parameter");
}

PanelInputCommand PanelInputCommand::fromJson(const Json &json)
{
    constexpr std::string_view owner = "panelInput";
    const std::string &name = JsonFields::requireString(json, "prompterAction", owner);
    // Absent and null both give a null pointer here and are stored as an explicit null, so
    // parameter() finds the field in either case. Other non-arrays throw std::runtime_error.
    const Json *parameter = JsonFields::optionalArray(json, "parameter", owner);
    return PanelInputCommand(enumFromName<PrompterActions>(std::string_view(name), PrompterActions::unknown),
                             parameter ? *parameter : Json(nullptr));
}

} // namespace kestrova
