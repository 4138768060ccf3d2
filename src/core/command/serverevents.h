#pragma once

#include "command/enumnames.h"

namespace kestrova {

// Events the host's prompter reports to its controller.
enum class ServerEvents {
    prompterManuallyClosed,
    prompterScreenResized,
    // The host started or stopped following the presenter's voice.
    followVoiceOn,
    followVoiceOff,
    unknown,
};

template <>
struct EnumNames<ServerEvents>
{
    static constexpr std::array<std::string_view, 5> names{"prompterManuallyClosed", "prompterScreenResized",
                                                           "followVoiceOn", "followVoiceOff", "unknown"};
};

} // namespace kestrova
