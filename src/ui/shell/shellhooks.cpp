/*
 * Provides one hooks object for the process, created on first use.
 */
#include "shell/shellhooks.h"

namespace kestrova {

ShellHooks &ShellHooks::instance()
{
    static ShellHooks hooks;
    return hooks;
}

} // namespace kestrova
