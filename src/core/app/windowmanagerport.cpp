/*
 * Holds the installed port as a plain pointer, null until setInstance() is called, so callers must
 * check for null.
 */
#include "app/windowmanagerport.h"

namespace kestrova {

namespace {

WindowManagerPort *installed = nullptr;

} // namespace

void WindowManagerPort::setInstance(WindowManagerPort *port)
{
    installed = port;
}

WindowManagerPort *WindowManagerPort::instance()
{
    return installed;
}

} // namespace kestrova
