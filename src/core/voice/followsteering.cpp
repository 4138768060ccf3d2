#include "followsteering.h"

#include "scriptwords.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

void FollowSteering::setLayout(const QList<PrompterLine> &lines, const QString &layoutText)
{
    _wordY.clear();
    _lineTops.clear();
    _lastLineBottom = 0;
    const QList<ScriptWords::Word> words = ScriptWords::split(layoutText);
    qsizetype line = 0;
    qsizetype subLine = 0;
    for (const ScriptWords::Word &word : words) {
        // Words and sub-lines both ascend: walk forward to the sub-line that holds the word.
        while (line < lines.size()) {
            const PrompterLine &current = lines[line];
            if (subLine < current.offsetRanges.size() && word.offset > current.offsetRanges[subLine].second) {
                ++subLine;
            } else if (subLine >= current.offsetRanges.size()) {
                ++line;
                subLine = 0;
            } else {
                break;
            }
        }
        if (line >= lines.size()) {
            _wordY.append(_wordY.isEmpty() ? 0 : _wordY.last());
            _lineTops.append(_lineTops.isEmpty() ? 0 : _lineTops.last());
            continue;
        }
        const auto [start, end] = lines[line].offsetRanges[subLine];
        const auto [top, height] = lines[line].subLinePositions[subLine];
        const double along = end > start ? std::clamp(double(word.offset - start) / (end - start), 0.0, 1.0) : 0.5;
        // The middle half of the line, so that the line's centre meets the cue mid-line.
        _wordY.append(top + height * (0.25 + 0.5 * along));
        _lineTops.append(top);
        _lastLineBottom = top + height;
    }
}

int FollowSteering::wordAt(double y) const
{
    if (_lineTops.isEmpty() || y >= _lastLineBottom)
        return -1;
    // The first word of the line that holds y, or of the first line when y lies above it.
    const auto after = std::upper_bound(_lineTops.cbegin(), _lineTops.cend(), y);
    if (after == _lineTops.cbegin())
        return 0;
    return int(std::lower_bound(_lineTops.cbegin(), after, *(after - 1)) - _lineTops.cbegin());
}

void FollowSteering::reset()
{
    _speed = 0;
    _carry = 0;
}

double FollowSteering::advance(double pos, int wordIndex, double cueOffset, double visibleHeight, double seconds)
{
    if (seconds <= 0)
        return pos;
    double wanted = 0;
    double distance = 0;
    if (wordIndex >= 0 && wordIndex < _wordY.size()) {
        distance = _wordY[wordIndex] - cueOffset - pos;
        if (std::abs(distance) > glideShare * visibleHeight)
            wanted = distance * glideRate; // a confirmed far move: glide, either way
        else if (distance >= 1)
            wanted = std::max(minSpeed, distance * followRate); // ahead of the voice: wait for it
    }
    if (std::abs(wanted) <= std::abs(_speed) && wanted * _speed >= 0) {
        _speed = wanted; // slowing down follows the distance left, which already eases off
    } else {
        const double change = maxAcceleration * seconds * (std::abs(wanted) > followRate * visibleHeight ? glideRate : 1);
        _speed = std::clamp(wanted, _speed - change, _speed + change);
    }
    // Never past the place: arrive and rest.
    double move = _speed * seconds + _carry;
    if ((distance >= 0 && move > distance) || (distance < 0 && move < distance))
        move = distance;
    const double whole = std::trunc(move);
    _carry = move - whole;
    return pos + whole;
}

} // namespace kestrova
