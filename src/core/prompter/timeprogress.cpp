/*
 * Works in two phases: it first averages the frame gaps to learn the scrolling rate, then divides
 * the distance by that rate on every later sample. A long gap or reset() returns it to the first
 * phase, and timeProgress keeps its last value meanwhile.
 */
#include "prompter/timeprogress.h"

#include <cmath>
#include <numeric>

namespace kestrova {

void TimeProgress::calculate(qint64 nowMicroseconds, double averageStep, double allLinesHeight,
                             double viewHeight, double pos, ProgressIndicatorTypes type)
{
    if (!lastTickTime) {
        lastTickTime = nowMicroseconds;
        return;
    }
    const int gap = int((nowMicroseconds - *lastTickTime) / 1000);
    lastTickTime = nowMicroseconds;
    if (gap >= restartGapMilliseconds) {
        reset();
        return;
    }
    if (!pixelsPerMillisecond) {
        sampledMilliseconds += gap;
        // The gap that completes the second only ends the sampling; it is not part of the average.
        if (sampledMilliseconds < sampleMilliseconds) {
            frameDurations.append(gap);
            return;
        }
        // A second made of one single gap has no sampled frame: that gap is the frame time.
        const double averageDuration = frameDurations.isEmpty()
            ? double(gap)
            : double(std::accumulate(frameDurations.cbegin(), frameDurations.cend(), qint64(0)))
                / frameDurations.size();
        frameDurations.clear();
        sampledMilliseconds = 0;
        if (averageDuration <= 0)
            return; // frames faster than the clock's resolution: measure again
        // An average step of 2 over 16 ms frames gives 0.125 pixels per ms, so a distance of 1000
        // pixels reads as 8000 ms.
        pixelsPerMillisecond = averageStep / averageDuration;
    }
    const double scrollable = allLinesHeight - viewHeight;
    if (scrollable <= 0) {
        timeProgress = 0;
        return;
    }
    const double distance = type == ProgressIndicatorTypes::remainingTime ? scrollable - pos : pos;
    timeProgress = qint64(std::trunc(distance / *pixelsPerMillisecond));
}

void TimeProgress::reset()
{
    pixelsPerMillisecond.reset();
    frameDurations.clear();
    sampledMilliseconds = 0;
}

} // namespace kestrova
