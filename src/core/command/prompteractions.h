#pragma once

#include "command/enumnames.h"

namespace kestrova {

// What an input makes the prompter do; unknown stands for a name that is not recognised.
enum class PrompterActions {
    close,
    togglePause,
    scrollUp,
    scrollDown,
    skipUp,
    skipDown,
    toStart,
    toEnd,
    previousBookmark,
    nextBookmark,
    toBookmarkWithParameter,
    previousScript,
    nextScript,
    toScriptWithParameter,
    unknown,
};

template <>
struct EnumNames<PrompterActions>
{
    static constexpr std::array<std::string_view, 15> names{
        "close",
        "togglePause",
        "scrollUp",
        "scrollDown",
        "skipUp",
        "skipDown",
        "toStart",
        "toEnd",
        "previousBookmark",
        "nextBookmark",
        "toBookmarkWithParameter",
        "previousScript",
        "nextScript",
        "toScriptWithParameter",
        "unknown",
    };
};

} // namespace kestrova
