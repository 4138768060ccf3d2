#pragma once

#include "common/json.h"

#include <QString>

#include <optional>

namespace kestrova {

// One message of the remote link: {"action": ..., "payload": {...}} as one text frame.
class RemoteMessage
{
public:
    RemoteMessage(QString action, Json payload = Json::object());

    const QString &action() const { return _action; }
    const Json &payload() const { return _payload; }

    // Compact JSON, characters outside ASCII written as they are.
    QString toJson() const;

    // Throws std::runtime_error for text that is not an object with a string "action" and an
    // object "payload"; nesting is bounded by the JSON reader.
    static RemoteMessage fromJson(const QString &text);

    // Typed payload values; each throws std::runtime_error naming the key when it is missing or
    // of another type, so only the handling of this one message fails.
    QString stringValue(const char *key) const;
    // A string, or none for null.
    std::optional<QString> optionalString(const char *key) const;
    int intValue(const char *key) const;

private:
    const Json &value(const char *key) const;

    QString _action;
    Json _payload;
};

} // namespace kestrova
