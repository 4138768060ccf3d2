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
    // The host refused the controller's set-up or change of script; the record names why.
    prompterRefused,
    unknown,
};

template <>
struct EnumNames<ServerEvents>
{
    static constexpr std::array<std::string_view, 6> names{"prompterManuallyClosed", "prompterScreenResized",
                                                           "followVoiceOn", "followVoiceOff", "prompterRefused",
                                                           "unknown"};
};

} // namespace kestrova
