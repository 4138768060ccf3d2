/*
 * Implements the value behaviour shared by the command kinds: a kind plus an immutable JSON object
 * of fields. Incoming JSON is dispatched on its "type" to the matching class, whose result is
 * returned as a plain BaseCommand; toJson() goes the other way. Equality, ordering and hash must
 * agree, since records serve as container keys.
 */
#include "command/basecommand.h"

#include "command/clienteventcommand.h"
#include "command/clientrequestchangescriptcommand.h"
#include "command/clientrequestsetupcommand.h"
#include "command/gestureinputcommand.h"
#include "command/keyboardinputcommand.h"
#include "command/mediainputcommand.h"
#include "command/panelinputcommand.h"
#include "command/servereventcommand.h"
#include "command/serverresponsechangescriptcommand.h"
#include "command/serverresponsedimensioncommand.h"

#include <stdexcept>
#include <string_view>

namespace kestrova {

namespace {

// The result depends on the order of the calls, so swapping two array elements normally changes
// the hash.
std::size_t combine(std::size_t acc, std::size_t value)
{
    return acc ^ (value + 0x9e3779b97f4a7c15ULL + (acc << 6) + (acc >> 2));
}

// Consistent with Json equality: an integer and a real of the same value are
// equal there, so every number is hashed as a double.
std::size_t hashJson(const Json &json)
{
    // Seeding with the JSON type keeps null, an empty array and an empty object apart. Numbers
    // share one seed, so 1 and 1.0 hash alike.
    std::size_t acc = std::size_t(json.is_number() ? Json::value_t::number_float : json.type());
    switch (json.type()) {
    case Json::value_t::object:
        for (const auto &[key, value] : json.items())
            acc = combine(combine(acc, std::hash<std::string_view>{}(key)), hashJson(value));
        return acc;
    case Json::value_t::array:
        for (const Json &value : json)
            acc = combine(acc, hashJson(value));
        return acc;
    case Json::value_t::string:
        return combine(acc, std::hash<std::string_view>{}(json.get_ref<const std::string &>()));
    case Json::value_t::boolean:
        return combine(acc, json.get<bool>() ? 1 : 2);
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: {
        // Large integers may round to the same double; that costs a collision, not a wrong match,
        // because equality still decides.
        const double number = json.get<double>();
        // Negative zero equals zero, so both must be hashed as the same value.
        return combine(acc, std::hash<double>{}(number == 0.0 ? 0.0 : number));
    }
    default:
        return acc;
    }
}

} // namespace

BaseCommand::BaseCommand(CommandTypes type, Json props)
    : _type(type)
    , _props(std::make_shared<const Json>(std::move(props)))
{
}

Json BaseCommand::toJson() const
{
    Json json = Json::object();
    json["type"] = enumName(_type);
    // Runs after "type" is written, so a field of that name would replace the kind.
    for (const auto &[key, value] : _props->items())
        json[key] = value;
    return json;
}

BaseCommand BaseCommand::fromJson(const Json &json)
{
    // Anything but an object takes the end iterator and so fails like a missing "type".
    const auto typeField = json.is_object() ? json.find("type") : json.end();
    const std::optional<CommandTypes> type = typeField != json.end() && typeField->is_string()
        ? enumFromName<CommandTypes>(std::string_view(typeField->get_ref<const std::string &>()))
        : std::nullopt;
    if (!type)
        throw std::runtime_error("unsupported CommandType");
    // Returning a derived record as BaseCommand slices it harmlessly: the kind and the shared
    // fields all live in the base. A new kind needs a case here, or it ends at the throw below.
    switch (*type) {
    case CommandTypes::keyboardInput:
        return KeyboardInputCommand::fromJson(json);
    case CommandTypes::gestureInput:
        return GestureInputCommand::fromJson(json);
    case CommandTypes::mediaInput:
        return MediaInputCommand::fromJson(json);
    case CommandTypes::panelInput:
        return PanelInputCommand::fromJson(json);
    case CommandTypes::clientRequestSetup:
        return ClientRequestSetupCommand::fromJson(json);
    case CommandTypes::serverResponseDimension:
        return ServerResponseDimensionCommand::fromJson(json);
    case CommandTypes::clientRequestChangeScript:
        return ClientRequestChangeScriptCommand::fromJson(json);
    case CommandTypes::serverResponseChangeScript:
        return ServerResponseChangeScriptCommand::fromJson(json);
    case CommandTypes::clientEvent:
        return ClientEventCommand::fromJson(json);
    case CommandTypes::serverEvent:
        return ServerEventCommand::fromJson(json);
    }
    throw std::runtime_error("unsupported CommandType");
}

std::size_t BaseCommand::hash() const
{
    return combine(std::size_t(_type), hashJson(*_props));
}

bool operator==(const BaseCommand &a, const BaseCommand &b)
{
    // Copies share one field object, so comparing the pointers first spares them the deep
    // comparison.
    return a._type == b._type && (a._props == b._props || *a._props == *b._props);
}

bool operator<(const BaseCommand &a, const BaseCommand &b)
{
    // The kind decides first; fields are compared only within one kind.
    if (a._type != b._type)
        return a._type < b._type;
    return *a._props < *b._props;
}

} // namespace kestrova
