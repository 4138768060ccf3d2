#pragma once

#include "command/commandtypes.h"
#include "common/json.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace kestrova {

// An immutable command record: one input (key, gesture, media key, panel
// button) or one request/event of the remote link. Records are values: a
// record of any kind can be copied into a BaseCommand without losing anything,
// compared, hashed and ordered, so it serves as a key of QHash,
// std::unordered_map and std::map, and in lists searched with contains().
// The kind-specific classes add a constructor, typed accessors and fromJson.
class BaseCommand
{
public:
    CommandTypes type() const { return _type; }

    // The record's fields as a JSON object, keys in the record's JSON order.
    // Equality, ordering and the hash use the kind and these fields.
    const Json &props() const { return *_props; }

    // {"type": <kind name>, <fields...>}
    Json toJson() const;

    // Builds the record of the kind named by "type" (letter case ignored).
    // Throws std::runtime_error "unsupported CommandType" for an unknown kind
    // and a message naming the key for a missing or mistyped field.
    static BaseCommand fromJson(const Json &json);

    template <typename T>
    bool is() const
    {
        return _type == T::commandType;
    }

    // The typed view of this record, or none when it is of another kind.
    template <typename T>
    std::optional<T> as() const
    {
        if (!is<T>())
            return std::nullopt;
        return T(*this);
    }

    std::size_t hash() const;

    friend bool operator==(const BaseCommand &a, const BaseCommand &b);
    friend bool operator<(const BaseCommand &a, const BaseCommand &b);

protected:
    BaseCommand(CommandTypes type, Json props);

    const Json &field(const char *key) const { return _props->at(key); }

private:
    CommandTypes _type;
    std::shared_ptr<const Json> _props; // immutable, so copies share it
};

inline std::size_t qHash(const BaseCommand &command, std::size_t salt = 0)
{
    return command.hash() ^ salt;
}

} // namespace kestrova

template <>
struct std::hash<kestrova::BaseCommand>
{
    std::size_t operator()(const kestrova::BaseCommand &command) const noexcept { return command.hash(); }
};
