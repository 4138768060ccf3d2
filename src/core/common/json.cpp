#include "common/json.h"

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

Json parseJson(const std::string &text)
{
    try {
        return Json::parse(text);
    } catch (const Json::parse_error &error) {
        throw std::runtime_error(std::string("Unexpected JSON text: ") + error.what());
    }
}

Json parseJson(const QString &text)
{
    return parseJson(text.toStdString());
}

} // namespace kestrova
