#pragma once

#include "command/keyboardinputcommand.h"
#include "prompter/promptermenuentry.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrova {

// The scroll state of one script. It outlives set-ups, so returning to a script resumes
// at its last position and speed.
class ScriptState
{
public:
    // A bookmark of the laid-out script: its display title, its shortcut and the top of its line.
    struct Bookmark
    {
        QString title;
        std::optional<KeyboardInputCommand> shortcut;
        double yPos = 0;
    };

    explicit ScriptState(bool isPaused = false, int speedIndex = 0)
        : isPaused(isPaused), speedIndex(speedIndex)
    {
    }

    bool isPaused;
    int speedIndex;
    // True: the position grows and the reader advances through the script.
    bool isMoveDownward = true;
    // Offset of the top of the visible area within the column of all lines.
    double pos = 0;
    int activeBookmarkIndex = -1;
    QList<Bookmark> bookmarks;
    QList<PrompterMenuEntry> bookmarkMenuEntries;
};

} // namespace kestrova
