#pragma once

#include "prompter/linemeasurement.h"

#include <QColor>
#include <QFont>
#include <QString>

class QTextBlock;
class QTextLayout;

namespace kestrova {

// The prompter's text style (font family by display name, size, default colour, line
// height factor) and the one way a script line becomes a text layout. The layout uses
// it to measure and the screen to draw, so both wrap every line identically.
class PrompterTextStyle
{
public:
    PrompterTextStyle();
    // `fontHeight` is the line height as a multiple of `fontSize`; 0 keeps the font's own.
    PrompterTextStyle(const QString &fontFamily, double fontSize, const QColor &color, double fontHeight);

    const QFont &font() const { return _font; }
    double fontSize() const { return _fontSize; }
    const QColor &color() const { return _color; }
    double fontHeight() const { return _fontHeight; }

    // Lays out one line of a script: its text (embedded objects take no room), its inline
    // formats over this style and its alignment, wrapped at `maxWidth`. Answers the
    // sub-line ends, tops and heights.
    LineMeasurement layoutBlock(QTextLayout &layout, const QTextBlock &block, double maxWidth) const;
    // Lays out an empty line in this style.
    LineMeasurement layoutEmpty(QTextLayout &layout, double maxWidth) const;

private:
    LineMeasurement layoutText(QTextLayout &layout, double maxWidth) const;

    QFont _font;
    double _fontSize;
    QColor _color;
    double _fontHeight;
};

} // namespace kestrova
