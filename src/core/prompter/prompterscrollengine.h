#pragma once

#include "prompter/promptercontroller.h"

#include <QtGlobal>

#include <functional>

namespace kestrova {

// Moves the active script's scroll position once per frame by the speed (or the voice
// steering), keeps it within the script and measures the reading time on the way.
class PrompterScrollEngine
{
public:
    explicit PrompterScrollEngine(PrompterController &controller);

    void setClock(std::function<qint64()> clock) { _clock = std::move(clock); }
    void setFrameSteering(PrompterController::FrameSteering steering) { _frameSteering = std::move(steering); }
    // A new set-up: the speed steps from their first and the time measured afresh.
    void reset();
    void onTick();
    void jumpToPosition(double position);
    double scriptPercentage() const;
    // The height of the script the view shows at once.
    double visibleHeight() const;
    // A position past the script's end (or before its start) stops there and rests the speed.
    void adjustLowerPos();
    // A position before the script's start stops there and rests the speed.
    void adjustUpperPos();
    void resetTimeProgress();

private:
    void _initSpeedList();
    void _calculateTimeProgress();

    PrompterController &_controller;
    std::function<qint64()> _clock;
    PrompterController::FrameSteering _frameSteering;
};

} // namespace kestrova
