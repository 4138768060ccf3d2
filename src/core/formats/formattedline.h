#pragma once

#include "formats/importformatting.h"

#include <QtGlobal>

#include <utility>
#include <vector>

namespace kestrova {

// A line's formatting for an export: its alignment and its runs, in order, each with its length.
struct FormattedLine
{
    Qt::Alignment alignment = Qt::AlignLeft;
    std::vector<std::pair<qsizetype, ImportFormatting::Run>> runs;
};

} // namespace kestrova
