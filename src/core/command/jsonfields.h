#pragma once

#include "common/json.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

// Checked reading of one key of a JSON object. `owner` names the object in
// error messages, e.g. `Unexpected keyboardInput: "alt" is missing`.
// Every failure throws std::runtime_error.
class JsonFields
{
public:
    static void requireObject(const Json &json, std::string_view owner);

    static const Json &require(const Json &object, std::string_view key, std::string_view owner);
    static bool requireBool(const Json &object, std::string_view key, std::string_view owner);
    static std::int64_t requireInt64(const Json &object, std::string_view key, std::string_view owner);
    static int requireInt(const Json &object, std::string_view key, std::string_view owner);
    // A JSON integer is accepted where a real is expected.
    static double requireDouble(const Json &object, std::string_view key, std::string_view owner);
    static const std::string &requireString(const Json &object, std::string_view key, std::string_view owner);
    static const Json &requireJsonObject(const Json &object, std::string_view key, std::string_view owner);

    // Absent and null both read as none.
    static std::optional<bool> optionalBool(const Json &object, std::string_view key, std::string_view owner);
    static std::optional<std::string> optionalString(const Json &object, std::string_view key,
                                                     std::string_view owner);
    static const Json *optionalArray(const Json &object, std::string_view key, std::string_view owner);
    static const Json *optionalJsonObject(const Json &object, std::string_view key, std::string_view owner);

    [[noreturn]] static void fail(std::string_view owner, std::string_view key, std::string_view problem);
};

} // namespace kestrova
