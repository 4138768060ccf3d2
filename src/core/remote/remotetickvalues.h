#pragma once

#include <QString>

namespace kestrova {

// The host's four scroll values, streamed to the controller as one line:
// "[SYNC-TICK-VALUES]|{"isPaused":..,"speedIndex":..,"isMoveDownward":..,"pos":..}".
struct RemoteTickValues
{
    bool isPaused = true;
    int speedIndex = 0;
    bool isMoveDownward = true;
    double pos = 0.0;

    QString toLine() const;
    // Splits at "|" and reads the JSON part; throws std::runtime_error for a line that is not
    // a scroll-values line or whose values are missing or mistyped.
    static RemoteTickValues fromLine(const QString &line);

    friend bool operator==(const RemoteTickValues &, const RemoteTickValues &) = default;
};

} // namespace kestrova
