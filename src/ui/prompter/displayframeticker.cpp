#include "prompter/displayframeticker.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

constexpr double fallbackRefreshRate = 60;
// A vsync-paced request may come this share of a period early; an earlier one is an idle
// timer of the platform, not the display.
constexpr double earlyTolerance = 0.2;

} // namespace

DisplayFrameTicker::DisplayFrameTicker(QWidget *widget)
    : _widget(widget),
      _wait(new QTimer(this))
{
    _wait->setSingleShot(true);
    _wait->setTimerType(Qt::PreciseTimer);
    connect(_wait, &QTimer::timeout, this, &DisplayFrameTicker::tick);
    _clock.start();
}

DisplayFrameTicker::~DisplayFrameTicker()
{
    if (_window)
        _window->removeEventFilter(this);
}

double DisplayFrameTicker::refreshPeriod() const
{
    const QScreen *screen = _window ? _window->screen() : nullptr;
    const double rate = screen && screen->refreshRate() > 0 ? screen->refreshRate() : fallbackRefreshRate;
    return 1000.0 / rate;
}

void DisplayFrameTicker::start()
{
    FrameTicker::start();
    _lastTick = -1;
    attach();
    requestUpdate();
}

void DisplayFrameTicker::stop()
{
    FrameTicker::stop();
    _wait->stop();
}

void DisplayFrameTicker::attach()
{
    // The widget may have moved into another window since the last start.
    QWindow *window = _widget ? _widget->window()->windowHandle() : nullptr;
    if (window == _window)
        return;
    if (_window)
        _window->removeEventFilter(this);
    _window = window;
    if (_window)
        _window->installEventFilter(this);
}

bool DisplayFrameTicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != _window || event->type() != QEvent::UpdateRequest || !_requested)
        return false;
    // Ours: the widgets repaint what the tick marked dirty, not the whole window.
    _requested = false;
    onUpdateRequest();
    return true;
}

void DisplayFrameTicker::onUpdateRequest()
{
    if (!isTicking() || _wait->isActive())
        return;
    const double period = refreshPeriod();
    const double sinceLast = _lastTick < 0 ? period : _clock.nsecsElapsed() / 1e6 - _lastTick;
    if (sinceLast < period * (1 - earlyTolerance)) {
        _wait->start(std::max(1, int(std::lround(period - sinceLast))));
        return;
    }
    tick();
}

void DisplayFrameTicker::tick()
{
    if (!isTicking())
        return;
    const double now = _clock.nsecsElapsed() / 1e6;
    const double period = refreshPeriod();
    // Keep to the display's grid unless a frame was missed altogether.
    _lastTick = _lastTick >= 0 && now - _lastTick < 2 * period ? _lastTick + period : now;
    fire();
    if (isTicking())
        requestUpdate();
}

void DisplayFrameTicker::requestUpdate()
{
    if (!_window)
        return;
    _requested = true;
    _window->requestUpdate();
}

} // namespace kestrova
