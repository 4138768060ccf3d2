#pragma once

#include <QList>
#include <QStringList>
#include <QTextBlock>

#include <utility>

namespace kestrova {

// One laid-out line of the script copy and its wrapped sub-lines. Offsets are inclusive
// plain-text offsets of the copy; sub-line positions are absolute (yPos, height).
struct PrompterLine
{
    QTextBlock line;
    double yPos = 0;
    double width = 0;
    double height = 0;
    QList<std::pair<int, int>> offsetRanges;
    QList<std::pair<double, double>> subLinePositions;
    QStringList subLineTexts;
};

} // namespace kestrova
