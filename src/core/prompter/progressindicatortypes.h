#pragma once

#include "command/enumnames.h"

namespace kestrova {

// What the prompter's progress indicator shows.
enum class ProgressIndicatorTypes { percentage, elapsedTime, remainingTime };

template <>
struct EnumNames<ProgressIndicatorTypes>
{
    static constexpr std::array<std::string_view, 3> names{"percentage", "elapsedTime", "remainingTime"};
};

} // namespace kestrova
