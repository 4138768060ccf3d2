#pragma once

#include "command/panelinputcommand.h"

#include <QString>

namespace kestrova {

// One entry of the bookmarks or scripts pop-up menu. Choosing it hands `command` to the
// prompter's input handler.
struct PrompterMenuEntry
{
    static constexpr double entryHeight = 48;

    int value = 0;
    QString title;
    PanelInputCommand command;
    double height = entryHeight;
};

} // namespace kestrova
