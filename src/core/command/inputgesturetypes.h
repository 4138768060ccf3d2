#pragma once

#include "command/enumnames.h"

namespace kestrova {

// Pointer and touch gestures that can trigger a prompter action.
enum class InputGestureTypes {
    tap,
    secondaryTap,
    tertiaryTap,
    gestureUp,
    gestureDown,
    scrollWheelUp,
    scrollWheelDown,
};

template <>
struct EnumNames<InputGestureTypes>
{
    static constexpr std::array<std::string_view, 7> names{
        "tap",
        "secondaryTap",
        "tertiaryTap",
        "gestureUp",
        "gestureDown",
        "scrollWheelUp",
        "scrollWheelDown",
    };
};

} // namespace kestrova
