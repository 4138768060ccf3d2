#pragma once

#include "common/json.h"

#include <cstddef>
#include <string_view>

namespace kestrova {

// Parses JSON text into the ordered Json of our file formats, several times
// faster than Json::parse on large documents: members are collected first and
// each object is built once at its final size (growing an ordered object
// copies its members, as their keys are const). A repeated key keeps its
// first place and its last value, as Json::parse does. Throws
// std::runtime_error "Unexpected JSON text: ..." like parseJson.
class JsonTextParser
{
public:
    // Arrays and objects nested deeper than this are refused: copying, comparing
    // and writing a Json recurse once per level, so hostile text could
    // otherwise exhaust the stack. Real files nest about ten levels.
    static constexpr std::size_t maxDepth = 512;

    static Json parse(std::string_view text);
};

} // namespace kestrova
