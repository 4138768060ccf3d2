#pragma once

#include "prompter/frameticker.h"

#include <QTimer>

namespace kestrova {

// A headless host has no display to pace its frames: a steady 60 Hz timer stands in.
class TimerFrameTicker : public FrameTicker
{
public:
    TimerFrameTicker()
    {
        _timer.setTimerType(Qt::PreciseTimer);
        _timer.setInterval(1000 / 60);
        QObject::connect(&_timer, &QTimer::timeout, &_timer, [this] { fire(); });
    }

    void start() override
    {
        FrameTicker::start();
        _timer.start();
    }

    void stop() override
    {
        _timer.stop();
        FrameTicker::stop();
    }

private:
    QTimer _timer;
};

} // namespace kestrova
