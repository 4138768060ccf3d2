#pragma once

#include "command/enumnames.h"

namespace kestrova {

// Media keys of a remote clicker or headset.
enum class MediaEventTypes {
    eventPlayPause,
    eventNext,
    eventPrevious,
    eventVolumeUp,
    eventVolumeDown,
};

template <>
struct EnumNames<MediaEventTypes>
{
    static constexpr std::array<std::string_view, 5> names{
        "eventPlayPause",
        "eventNext",
        "eventPrevious",
        "eventVolumeUp",
        "eventVolumeDown",
    };
};

} // namespace kestrova
