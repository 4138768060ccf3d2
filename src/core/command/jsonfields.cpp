/*
 * Reads single keys of a JSON object, checks their type and throws when they do not fit. The
 * require functions go through require, which checks the object and the presence of the key,
 * before they test the type. The optional functions check the object themselves and use find,
 * which folds absent and null into a null pointer. Errors about a key end in fail, which gives
 * them one message form.
 */
#include "command/jsonfields.h"

#include <limits>
#include <stdexcept>

namespace kestrova {

namespace {

// The pointer refers into `object`, so it holds only while that object lives and is not changed.
const Json *find(const Json &object, std::string_view key)
{
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

} // namespace

// Builds the message from its three parts and throws. As it never returns, callers can use the
// value right after their check without an else branch.
void JsonFields::fail(std::string_view owner, std::string_view key, std::string_view problem)
{
    std::string message = "Unexpected ";
    message.append(owner);
    message.append(": \"");
    message.append(key);
    message.append("\" ");
    message.append(problem);
    throw std::runtime_error(message);
}

void JsonFields::requireObject(const Json &json, std::string_view owner)
{
    if (!json.is_object())
        throw std::runtime_error("Unexpected " + std::string(owner) + ": not a JSON object");
}

// A key that is present but null passes here; the type check of the caller then rejects it, so
// null gives "must be true or false" rather than "is missing".
const Json &JsonFields::require(const Json &object, std::string_view key, std::string_view owner)
{
    requireObject(object, owner);
    const auto found = object.find(key);
    if (found == object.end())
        fail(owner, key, "is missing");
    return *found;
}

bool JsonFields::requireBool(const Json &object, std::string_view key, std::string_view owner)
{
    const Json &value = require(object, key, owner);
    if (!value.is_boolean())
        fail(owner, key, "must be true or false");
    return value.get<bool>();
}

std::int64_t JsonFields::requireInt64(const Json &object, std::string_view key, std::string_view owner)
{
    const Json &value = require(object, key, owner);
    // Unsigned values are tested first because they can exceed the signed range:
    // 9223372036854775808 is one above the maximum and would turn negative in the conversion.
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            fail(owner, key, "is out of range");
        return std::int64_t(value.get<std::uint64_t>());
    }
    // A number written with a fraction or exponent, such as 1.0, is held as a real and is rejected
    // here.
    if (!value.is_number_integer())
        fail(owner, key, "must be an integer");
    return value.get<std::int64_t>();
}

int JsonFields::requireInt(const Json &object, std::string_view key, std::string_view owner)
{
    const std::int64_t value = requireInt64(object, key, owner);
    // Compared while still 64 bits wide, as narrowing first would hide the overflow: 4294967297
    // would become 1.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        fail(owner, key, "is out of range");
    return int(value);
}

double JsonFields::requireDouble(const Json &object, std::string_view key, std::string_view owner)
{
    const Json &value = require(object, key, owner);
    if (!value.is_number())
        fail(owner, key, "must be a number");
    return value.get<double>();
}

// Returns a reference into `object` to avoid a copy, so `object` must outlive its use; do not pass
// a temporary and keep the result.
const std::string &JsonFields::requireString(const Json &object, std::string_view key, std::string_view owner)
{
    const Json &value = require(object, key, owner);
    if (!value.is_string())
        fail(owner, key, "must be a string");
    return value.get_ref<const std::string &>();
}

const Json &JsonFields::requireJsonObject(const Json &object, std::string_view key, std::string_view owner)
{
    const Json &value = require(object, key, owner);
    if (!value.is_object())
        fail(owner, key, "must be a JSON object");
    return value;
}

std::optional<bool> JsonFields::optionalBool(const Json &object, std::string_view key, std::string_view owner)
{
    requireObject(object, owner);
    const Json *value = find(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        fail(owner, key, "must be true, false or null");
    return value->get<bool>();
}

std::optional<std::string> JsonFields::optionalString(const Json &object, std::string_view key,
                                                      std::string_view owner)
{
    requireObject(object, owner);
    const Json *value = find(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        fail(owner, key, "must be a string or null");
    return value->get<std::string>();
}

const Json *JsonFields::optionalArray(const Json &object, std::string_view key, std::string_view owner)
{
    requireObject(object, owner);
    const Json *value = find(object, key);
    // Null has already become a null pointer, so this test sees real values only, and the caller
    // gets a null pointer for none.
    if (value && !value->is_array())
        fail(owner, key, "must be an array or null");
    return value;
}

const Json *JsonFields::optionalJsonObject(const Json &object, std::string_view key, std::string_view owner)
{
    requireObject(object, owner);
    const Json *value = find(object, key);
    if (value && !value->is_object())
        fail(owner, key, "must be a JSON object or null");
    return value;
}

} // namespace kestrova
