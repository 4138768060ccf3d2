#pragma once

#include "command/enumnames.h"

namespace kestrova {

// The prompter's set-up state: the frame moves the text only in `start`.
enum class ConfigureStates { loading, start, screenResized };

template <>
struct EnumNames<ConfigureStates>
{
    static constexpr std::array<std::string_view, 3> names{"loading", "start", "screenResized"};
};

} // namespace kestrova
