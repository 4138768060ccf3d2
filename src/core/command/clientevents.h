#pragma once

#include "command/enumnames.h"

namespace kestrova {

// Events the controlling prompter reports to its host.
enum class ClientEvents {
    prompterReady,
    prompterScreenResized,
    unknown,
};

template <>
struct EnumNames<ClientEvents>
{
    static constexpr std::array<std::string_view, 3> names{"prompterReady", "prompterScreenResized", "unknown"};
};

} // namespace kestrova
