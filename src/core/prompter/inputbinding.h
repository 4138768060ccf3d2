#pragma once

#include "command/prompteractions.h"
#include "common/json.h"

namespace kestrova {

// What a command triggers: the action, its positional parameters (a JSON array, or null
// for none) and whether the binding stays for the life of the screen (global) or belongs
// to the current script.
struct InputBinding
{
    PrompterActions action = PrompterActions::unknown;
    Json parameters = nullptr;
    bool isGlobal = false;
};

} // namespace kestrova
