#pragma once

#include <QString>
#include <QStringView>

namespace kestrova {

// A list or note number as Word writes it for a number format name ("decimal", "lowerRoman",
// "upperLetter", ...).
class NumberFormat
{
public:
    // `value` in the format named `format`; unknown formats are written as decimal numbers,
    // "none" as nothing.
    static QString text(int value, QStringView format);
};

} // namespace kestrova
