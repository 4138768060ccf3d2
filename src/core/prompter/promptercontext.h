#pragma once

#include "common/json.h"
#include "profile/profilemodes.h"

#include <QString>

#include <functional>

namespace kestrova {

class AppLogger;

// What the prompter takes from the program, handed in by the composition root, so that the
// prompter never looks the application up. An empty member stands for "not there" (a test
// without a program).
struct PrompterContext
{
    // The logger once it exists, else null.
    std::function<AppLogger *()> logger;
    // Logs an error that escaped a detached task; never throws.
    std::function<void(const QString &error)> logUnhandledAsyncError;
    // The application's diagnostics, where a set-up leaves "lastPrompterDiag"; null when none.
    std::function<Json *()> diagnostics;
    std::function<ProfileModes()> profileMode;
};

} // namespace kestrova
