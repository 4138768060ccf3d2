#pragma once

#include "command/enumnames.h"

namespace kestrova {

// Events the controlling prompter reports to its host.
enum class ClientEvents {
    prompterReady,
    prompterScreenResized,
    // The user asks the host to follow (or stop following) the presenter's voice.
    followVoiceOn,
    followVoiceOff,
    unknown,
};

template <>
struct EnumNames<ClientEvents>
{
    static constexpr std::array<std::string_view, 5> names{"prompterReady", "prompterScreenResized", "followVoiceOn",
                                                           "followVoiceOff", "unknown"};
};

} // namespace kestrova
