#pragma once

#include <QCoro/QCoroTask>

namespace kestrova {

// The desktop window manager as the controllers see it: the application window's
// maximised state and its move to the prompter screen chosen in the settings. The widgets
// layer installs the real one; without one nothing changes.
class WindowManagerPort
{
public:
    // The port is not owned; install nullptr to detach.
    static void setInstance(WindowManagerPort *port);
    static WindowManagerPort *instance();

    virtual ~WindowManagerPort() = default;

    virtual bool isMaximized() const = 0;
    // Completes once the window has taken its maximised size, or gave up waiting for it.
    virtual QCoro::Task<> maximize() = 0;
    virtual void restore() = 0;

    // Shows the window full screen on the chosen prompter screen when that screen is
    // connected and is not the window's own; false (nothing done) otherwise. Completes once
    // the window has taken its new size, or gave up waiting for it.
    virtual QCoro::Task<bool> enterPrompterScreen() = 0;
    // Puts a window that entered the prompter screen back on its screen, geometry and
    // state; false when it had not entered it.
    virtual bool leavePrompterScreen() = 0;
};

} // namespace kestrova
