#pragma once

#include "command/enumnames.h"

namespace kestrova {

// Events the host's prompter reports to its controller.
enum class ServerEvents {
    prompterManuallyClosed,
    prompterScreenResized,
    unknown,
};

template <>
struct EnumNames<ServerEvents>
{
    static constexpr std::array<std::string_view, 3> names{"prompterManuallyClosed", "prompterScreenResized", "unknown"};
};

} // namespace kestrova
