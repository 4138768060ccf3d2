#pragma once

#include "prompter/progressindicatortypes.h"

#include <QList>

#include <optional>

namespace kestrova {

// Estimates the elapsed or remaining reading time from the measured scrolling rate.
// The rate is measured over one second of frame gaps after every reset; until then the
// shown time keeps its last value.
class TimeProgress
{
public:
    // Gaps this long or longer (a hidden window, a stalled frame) restart the measurement.
    static constexpr int restartGapMilliseconds = 1001;
    static constexpr int sampleMilliseconds = 1000;

    // One sample per shown frame. `nowMicroseconds` comes from a monotonic clock;
    // `averageStep` is the average of the current speed entry's steps.
    void calculate(qint64 nowMicroseconds, double averageStep, double allLinesHeight, double viewHeight,
                   double pos, ProgressIndicatorTypes type);
    // Starts measuring the rate afresh; the time of the last sample is kept.
    void reset();

    std::optional<qint64> lastTickTime; // microseconds
    std::optional<double> pixelsPerMillisecond;
    int sampledMilliseconds = 0;
    QList<int> frameDurations;
    qint64 timeProgress = 0; // milliseconds
};

} // namespace kestrova
