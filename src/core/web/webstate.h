#pragma once

#include "common/json.h"

#include <QByteArray>

namespace kestrova {

class PrompterController;

// What the pages and the control API show of the host's prompter.
class WebState
{
public:
    // `prompterOpen`, `isPaused`, `speedIndex`, `isMoveDownward`, `pos`, `progress` (0 to 1),
    // `scriptName`, `scriptIndex`, `bookmarks` (label and shortcut), then the time progress.
    // Null `prompter`: a closed prompter.
    static Json of(const PrompterController *prompter);
    // The laid-out text the confidence view draws: the layout's width, its sub-lines as
    // [top, height, text], the cue marker's place and colour, and the mirror setting.
    static Json textOf(const PrompterController &prompter);
    // Changes whenever textOf would.
    static QByteArray layoutKey(const PrompterController &prompter);
};

} // namespace kestrova
