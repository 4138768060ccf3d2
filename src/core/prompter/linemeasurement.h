#pragma once

#include <QList>

namespace kestrova {

// The measurement of one laid-out line: its height (rounded up to a whole pixel) and,
// per visual sub-line, the inclusive end offset within the line, the top within the
// line and the height.
struct LineMeasurement
{
    double height = 0;
    QList<int> endOffsets;
    QList<double> tops;
    QList<double> heights;
};

} // namespace kestrova
