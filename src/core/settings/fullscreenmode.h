/*
 * Defines the frame modes and their stored names; both lists must keep the same order and length.
 */
#pragma once

#include "command/enumnames.h"

namespace kestrova {

// The prompter's frame mode.
enum class FullScreenMode {
    no,
    fullWidth,
    fourByThree,
    sixteenByNine,
};

template <>
struct EnumNames<FullScreenMode>
{
    static constexpr std::array<std::string_view, 4> names{"no", "fullWidth", "fourByThree", "sixteenByNine"};
};

} // namespace kestrova
