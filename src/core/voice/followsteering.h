#pragma once

#include "prompter/prompterline.h"

#include <QList>
#include <QString>

namespace kestrova {

// Steers the prompter's position so that the line being spoken sits at the cue marker:
// a smooth speed that follows the voice, a glide for a far move, and a stop within a second
// or two once the voice stops (the spoken place stops moving). Positions move in whole pixels.
class FollowSteering
{
public:
    // Per-second gain of the speed on the distance still to go.
    static constexpr double followRate = 2.0;
    // The slowest approach (px/s), so that the text arrives rather than creeping on.
    static constexpr double minSpeed = 15;
    // Beyond this share of the view the place is far: glide there quickly.
    static constexpr double glideShare = 0.5;
    static constexpr double glideRate = 5.0;
    // Speed grows at most this much per second, so the text never lurches (px/s²); a glide
    // may speed up faster.
    static constexpr double maxAcceleration = 900;

    // Where each word of the laid-out script sits: `layoutText` is the copy's plain text,
    // whose offsets the lines' offset ranges count.
    void setLayout(const QList<PrompterLine> &lines, const QString &layoutText);
    int wordCount() const { return int(_wordY.size()); }
    // The first word of the line at `y` (a content position), -1 below the last word's line.
    int wordAt(double y) const;
    // The new position after `seconds`, bringing `wordIndex` to `cueOffset` below the
    // position; -1 (nothing heard) holds still.
    double advance(double pos, int wordIndex, double cueOffset, double visibleHeight, double seconds);
    // Forgets the speed, as after a manual move.
    void reset();

private:
    QList<double> _wordY;    // where the word is read: a point within its line, by its place along it
    QList<double> _lineTops; // the top of each word's line
    double _lastLineBottom = 0;
    double _speed = 0;       // px/s
    double _carry = 0;       // fraction of a pixel not moved yet
};

} // namespace kestrova
