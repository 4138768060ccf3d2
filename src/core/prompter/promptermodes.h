#pragma once

#include "command/enumnames.h"

namespace kestrova {

// The prompter's role: laying out and scrolling alone, or paired over the remote link.
enum class PrompterModes { standAlone, controller, host };

template <>
struct EnumNames<PrompterModes>
{
    static constexpr std::array<std::string_view, 3> names{"standAlone", "controller", "host"};
};

} // namespace kestrova
