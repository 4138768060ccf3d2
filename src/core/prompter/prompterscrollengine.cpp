/*
 * Advances the active script frame by frame. Each tick first shows and reports the current
 * position through the role's interface and then works out the next one, so a move becomes visible
 * one tick later. Showing a position also updates the reading time. reset fills the speed list
 * that ticks and time measuring index into, so it must come before them.
 */
#include "prompter/prompterscrollengine.h"

#include "prompter/prompterinterface.h"
#include "prompter/prompterscrollview.h"

#include <QElapsedTimer>

#include <algorithm>

namespace kestrova {

namespace {

qint64 monotonicMicroseconds()
{
    // Started by the first call, so only differences between two readings mean anything.
    static QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return timer.nsecsElapsed() / 1000;
}

} // namespace

PrompterScrollEngine::PrompterScrollEngine(PrompterController &controller)
    : _controller(controller), _clock(monotonicMicroseconds)
{
}

void PrompterScrollEngine::reset()
{
    _initSpeedList();
    _controller.tickIndex = 0;
    resetTimeProgress();
}

void PrompterScrollEngine::_initSpeedList()
{
    QList<QList<int>> &speedList = _controller.speedList;
    speedList.clear();
    // Builds 19 entries: {0,1}, {1}, {1,2}, up to {9}, {9,10}. Their averages rise by half a pixel
    // per tick, from 0.5 at index 0 to 9.5 at index 18.
    for (int i = 0; i <= 9; ++i) {
        if (i != 0)
            speedList.append(QList<int>{i});
        speedList.append(QList<int>{i, i + 1});
    }
}

void PrompterScrollEngine::onTick()
{
    PrompterController &controller = _controller;
    // The role may change the script (adding to scriptStates, which moves its entries) or
    // close the prompter, so the state is looked up afresh after each call into it.
    const auto activeState = [&controller]() -> ScriptState * {
        // Null once the prompter is closing or has no script state, which ends the tick.
        return controller.closing || !controller.isScriptStateReady() ? nullptr : &controller.scriptState();
    };
    const ScriptState *shown = activeState();
    if (!shown)
        return;
    controller.prompterInterface().jumpToPosition(shown->pos);
    if (!(shown = activeState()))
        return;
    controller.prompterInterface().syncTickValues(shown->isPaused, shown->speedIndex, shown->isMoveDownward,
                                                  shown->pos);
    ScriptState *const moving = activeState();
    if (!moving || controller.configureState != ConfigureStates::start)
        return;
    ScriptState &state = *moving;
    if (state.isPaused || !controller.scrollController || !controller.scrollController->isAttached())
        return;
    if (_frameSteering) {
        // A steered position replaces the speed step for this frame; an empty answer falls through
        // to the speed.
        if (const std::optional<double> steered = _frameSteering(state.pos)) {
            state.pos = *steered;
            adjustLowerPos();
            return;
        }
    }
    // A speed received from a peer is kept within the list.
    const QList<int> &steps =
        controller.speedList[std::clamp(state.speedIndex, 0, PrompterController::maxSpeedIndex)];
    // Cycles through the entry's steps: {1,2} moves 1 and 2 pixels in turn, three pixels every two
    // ticks. The test also catches an index left over from a longer entry.
    if (++controller.tickIndex > steps.size() - 1)
        controller.tickIndex = 0;
    const int step = steps[controller.tickIndex];
    if (state.isMoveDownward) {
        state.pos += step;
        adjustLowerPos();
    } else {
        state.pos -= step;
        adjustUpperPos();
    }
}

double PrompterScrollEngine::visibleHeight() const
{
    // The viewport shows the laid-out view's height; before the list is shown that height is known.
    const PrompterScrollView *view = _controller.scrollController;
    if (view && view->isAttached())
        return view->viewportHeight();
    // Before the list is attached, the stored view size stands in for the viewport.
    return _controller.remoteViewSize.height();
}

void PrompterScrollEngine::adjustLowerPos()
{
    ScriptState &state = _controller.scriptState();
    // A script shorter than the view ends at its start: a jump toward its end (which lands
    // above the start) and a move forward both rest there.
    const double end = std::max(0.0, _controller.allLinesHeight() - visibleHeight());
    if (state.pos > end || state.pos < 0) {
        state.pos = std::clamp(state.pos, 0.0, end);
        state.speedIndex = 0;
    }
}

void PrompterScrollEngine::adjustUpperPos()
{
    ScriptState &state = _controller.scriptState();
    if (state.pos < 0) {
        state.pos = 0;
        state.speedIndex = 0;
    }
}

void PrompterScrollEngine::jumpToPosition(double position)
{
    PrompterScrollView *view = _controller.scrollController;
    if (!view || !view->isAttached())
        return;
    view->jumpTo(position);
    // Measures from the script state's position, not from the argument.
    _calculateTimeProgress();
    static const QStringList groups{PrompterController::widgetIdProgressIndicatorDirty};
    _controller.updateMarkDirty(groups);
}

void PrompterScrollEngine::_calculateTimeProgress()
{
    if (!_controller.isScriptStateReady())
        return;
    const ScriptState &state = _controller.scriptState();
    const QList<int> &steps =
        _controller.speedList[std::clamp(state.speedIndex, 0, PrompterController::maxSpeedIndex)];
    // The average step is the speed in pixels per tick: {2,3} counts as 2.5.
    double sum = 0;
    for (int step : steps)
        sum += step;
    _controller.timeProgress.calculate(_clock(), sum / steps.size(), _controller.allLinesHeight(),
                                       _controller.remoteViewSize.height(), state.pos,
                                       _controller.progressIndicatorType);
}

void PrompterScrollEngine::resetTimeProgress()
{
    _controller.timeProgress.reset();
}

double PrompterScrollEngine::scriptPercentage() const
{
    if (!_controller.isScriptStateReady())
        return 0;
    // With 1000 of lines and a view of 200, position 400 of the scrollable 800 gives 0.5. A script
    // that fits the view reports 0.
    const double scrollable = _controller.allLinesHeight() - _controller.remoteViewSize.height();
    if (scrollable <= 0)
        return 0;
    return std::clamp(_controller.scriptState().pos / scrollable, 0.0, 1.0);
}

} // namespace kestrova
