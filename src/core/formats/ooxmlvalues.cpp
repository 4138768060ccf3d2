/*
 * Converts an attribute value to an int only when all of it parses: "12" gives 12, while "12pt",
 * "" and numbers too large for an int give the fallback.
 */
#include "formats/ooxmlvalues.h"

#include <charconv>

namespace kestrova {

int OoxmlValues::number(std::string_view value, int fallback)
{
    int result = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), result);
    return error == std::errc() && end == value.data() + value.size() ? result : fallback;
}

} // namespace kestrova
