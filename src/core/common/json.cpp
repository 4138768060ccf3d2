#include "common/json.h"

#include "common/jsontextparser.h"

#include <stdexcept>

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
    try {
        return JsonTextParser::parse(text);
    } catch (const Json::exception &error) {
        // Out-of-range numbers and the like surface as other nlohmann errors.
        throw std::runtime_error(std::string("Unexpected JSON text: ") + error.what());
    }
}

Json parseJson(const QString &text)
{
    return parseJson(text.toStdString());
}

} // namespace kestrova
