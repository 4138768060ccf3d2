#pragma once

#include <string_view>

namespace kestrova {

// Reading the attribute values of Office Open XML parts.
class OoxmlValues
{
public:
    // A toggle property ("<w:vanish/>", "<w:vanish w:val="false"/>"): on unless its value says off.
    static bool isOn(std::string_view value) { return value != "0" && value != "false" && value != "off"; }
    // The value as a decimal number, `fallback` when it is none.
    static int number(std::string_view value, int fallback);
};

} // namespace kestrova
