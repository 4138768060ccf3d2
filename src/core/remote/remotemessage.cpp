/*
 * Converts between the link's JSON text and an action with its payload, and reads typed values out
 * of that payload. The constructor and fromJson() both insist on an object payload, so the readers
 * look keys up without checking that again. The readers go through value(), which throws for a
 * missing key, while a value of the wrong type ends in mistyped().
 */
#include "remote/remotemessage.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace kestrova {

namespace {

[[noreturn]] void mistyped(const char *key, const char *expected)
{
    throw std::runtime_error(std::string("Unexpected remote message payload: \"") + key + "\" is not " + expected);
}

} // namespace

RemoteMessage::RemoteMessage(QString action, Json payload)
    : _action(std::move(action)),
      _payload(std::move(payload))
{
    if (!_payload.is_object())
        throw std::runtime_error("Unexpected remote message payload: not an object");
}

QString RemoteMessage::toJson() const
{
    Json json = Json::object();
    json["action"] = toStd(_action);
    json["payload"] = _payload;
    return dumpJsonQ(json);
}

RemoteMessage RemoteMessage::fromJson(const QString &text)
{
    const Json json = parseJson(text);
    if (!json.is_object())
        throw std::runtime_error("Unexpected remote message: not a JSON object");
    const auto action = json.find("action");
    if (action == json.end() || !action->is_string())
        throw std::runtime_error("Unexpected remote message: \"action\" is not a string");
    const auto payload = json.find("payload");
    if (payload == json.end() || !payload->is_object())
        throw std::runtime_error("Unexpected remote message: \"payload\" is not an object");
    return RemoteMessage(fromStd(action->get<std::string>()), *payload);
}

const Json &RemoteMessage::value(const char *key) const
{
    const auto found = _payload.find(key);
    if (found == _payload.end())
        throw std::runtime_error(std::string("Unexpected remote message payload: \"") + key + "\" is missing");
    return *found;
}

QString RemoteMessage::stringValue(const char *key) const
{
    const Json &json = value(key);
    if (!json.is_string())
        mistyped(key, "a string");
    return fromStd(json.get<std::string>());
}

std::optional<QString> RemoteMessage::optionalString(const char *key) const
{
    // Null is accepted only when the key is there: {"a": null} gives no string, while {} throws
    // from value() just as stringValue() would.
    if (value(key).is_null())
        return std::nullopt;
    return stringValue(key);
}

int RemoteMessage::intValue(const char *key) const
{
    const Json &json = value(key);
    if (!json.is_number_integer())
        mistyped(key, "an integer");
    // Read as 64 bits first, so that a number too wide for int is still seen whole: 3000000000
    // fails the range check below instead of being narrowed to some other value.
    const auto number = json.get<std::int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        mistyped(key, "an integer in range");
    return int(number);
}

} // namespace kestrova
