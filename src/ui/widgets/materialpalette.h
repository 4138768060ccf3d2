#pragma once

#include <QList>
#include <QRgb>

namespace kestrova {

// The Material Design colour palette as the colour picker shows it: 20 families, each
// a list of palette colours, each colour with its shades in display order.
class MaterialPalette
{
public:
    struct Family
    {
        QRgb swatch; // the family's first colour
        QList<QRgb> shades;
    };

    static const QList<Family> &families();
    // Index of the family and shade holding `argb` (first match), or {-1, -1}.
    static std::pair<int, int> find(QRgb argb);
};

} // namespace kestrova
