#pragma once

#include "common/json.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <concepts>
#include <functional>
#include <variant>

namespace kestrova {

// A log entry's message: a text, a JSON value (maps and lists print as compact JSON),
// or a function called when the entry is formatted.
class LogMessage
{
public:
    LogMessage(const char *text);
    LogMessage(const QString &text);
    LogMessage(const Json &json);
    LogMessage(const QVariantMap &map);
    LogMessage(const QVariantList &list);
    LogMessage(const QStringList &list);
    template<std::invocable F>
    LogMessage(F &&function)
        : _value(std::function<LogMessage()>(std::forward<F>(function)))
    {
    }

    QString text() const;

private:
    std::variant<QString, Json, std::function<LogMessage()>> _value;
};

} // namespace kestrova
