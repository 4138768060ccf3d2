#pragma once

#include <QCoro/QCoroTask>

namespace kestrova {

// The desktop window manager as the controllers see it: the application window's
// maximised state. The widgets layer installs the real one; without one nothing changes.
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
};

} // namespace kestrova
