#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <string_view>

namespace kestrova {

// Every file and wire format keeps its key order and writes 64.0 as 64.0.
using Json = nlohmann::ordered_json;

// Compact JSON text; invalid UTF-8 is replaced rather than thrown on.
std::string dumpJson(const Json &json, int indent = -1);
QString dumpJsonQ(const Json &json, int indent = -1);

// Parses JSON text, throwing std::runtime_error with a readable message, also
// for arrays and objects nested deeper than JsonTextParser::maxDepth.
Json parseJson(std::string_view text);
Json parseJson(const QString &text);

inline std::string toStd(const QString &text) { return text.toStdString(); }
inline QString fromStd(const std::string &text) { return QString::fromStdString(text); }

} // namespace kestrova
