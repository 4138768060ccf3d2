/*
 * Reduces whatever a caller logs to one of three stored forms and turns that into text on request.
 * Maps and lists become JSON as the message is built, so later changes to the caller's container
 * don't show in the log. A function is only stored and does its work when text() runs.
 */
#include "logging/logmessage.h"

namespace kestrova {

namespace {

// Recurses into maps and lists, so nesting is kept at any depth. Types not listed here, such as
// dates, end up as their toString() text.
Json variantToJson(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return nullptr;
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toULongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QVariantMap: {
        Json object = Json::object();
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object[toStd(it.key())] = variantToJson(it.value());
        return object;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        Json array = Json::array();
        for (const QVariant &item : value.toList())
            array.push_back(variantToJson(item));
        return array;
    }
    default:
        return toStd(value.toString());
    }
}

} // namespace

LogMessage::LogMessage(const char *text) : _value(QString::fromUtf8(text)) {}

LogMessage::LogMessage(const QString &text) : _value(text) {}

LogMessage::LogMessage(const Json &json) : _value(json) {}

LogMessage::LogMessage(const QVariantMap &map) : _value(variantToJson(map)) {}

LogMessage::LogMessage(const QVariantList &list) : _value(variantToJson(list)) {}

LogMessage::LogMessage(const QStringList &list) : _value(variantToJson(list)) {}

QString LogMessage::text() const
{
    if (const auto *text = std::get_if<QString>(&_value))
        return *text;
    // A JSON string prints bare, without the quotes a dump would add.
    if (const auto *json = std::get_if<Json>(&_value))
        return json->is_string() ? fromStd(json->get<std::string>()) : dumpJsonQ(*json);
    // The function runs anew on each text() call, and its own result may again be a function.
    return std::get<std::function<LogMessage()>>(_value)().text();
}

} // namespace kestrova
