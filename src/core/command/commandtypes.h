/*
 * Lists the kinds of command record and gives each one its written name through EnumNames.
 */
#pragma once

#include "command/enumnames.h"

namespace kestrova {

// The kind of a command record, written as its "type".
enum class CommandTypes {
    keyboardInput,
    gestureInput,
    mediaInput,
    panelInput,
    clientRequestSetup,
    serverResponseDimension,
    clientRequestChangeScript,
    serverResponseChangeScript,
    clientEvent,
    serverEvent,
};

template <>
struct EnumNames<CommandTypes>
{
    // enumName indexes this array with the enumerator's value, so both lists must keep the same
    // order: clientEvent has value 8 and its name sits at index 8.
    static constexpr std::array<std::string_view, 10> names{
        "keyboardInput",
        "gestureInput",
        "mediaInput",
        "panelInput",
        "clientRequestSetup",
        "serverResponseDimension",
        "clientRequestChangeScript",
        "serverResponseChangeScript",
        "clientEvent",
        "serverEvent",
    };
};

} // namespace kestrova
