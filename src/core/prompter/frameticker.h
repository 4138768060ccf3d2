#pragma once

#include <functional>

namespace kestrova {

// Calls its callback once per display frame while started. The screen's ticker is
// paced by the display; ManualFrameTicker lets tests and tools step frames.
class FrameTicker
{
public:
    using Callback = std::function<void()>;

    virtual ~FrameTicker() = default;

    void setCallback(Callback callback) { _callback = std::move(callback); }
    bool isTicking() const { return _ticking; }

    virtual void start() { _ticking = true; }
    virtual void stop() { _ticking = false; }

protected:
    void fire()
    {
        if (_ticking && _callback)
            _callback();
    }

private:
    Callback _callback;
    bool _ticking = false;
};

} // namespace kestrova
