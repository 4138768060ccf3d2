/*
 * Turns Json into text and back; the QString forms go through the std::string ones, so both share
 * one writer and one parser.
 */
#include "common/json.h"

#include "common/jsontextparser.h"

namespace kestrova {

std::string dumpJson(const Json &json, int indent)
{
    return json.dump(indent, ' ', false, Json::error_handler_t::replace);
}

QString dumpJsonQ(const Json &json, int indent)
{
    return QString::fromStdString(dumpJson(json, indent));
}

Json parseJson(std::string_view text)
{
    return JsonTextParser::parse(text);
}

Json parseJson(const QString &text)
{
    return parseJson(text.toStdString());
}

} // namespace kestrova
