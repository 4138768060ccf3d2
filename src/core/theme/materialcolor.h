#pragma once

#include <QColor>

#include <map>

namespace kestrova {

// A colour and its ten shades 50, 100, 200, ..., 900 (500 is the colour itself, made opaque).
struct MaterialColor
{
    QRgb value = 0;
    std::map<int, QColor> shades;

    QColor shade(int number) const { return shades.at(number); }
};

} // namespace kestrova
