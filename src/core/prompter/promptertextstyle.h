#pragma once

#include "prompter/linemeasurement.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>

class QTextBlock;

namespace kestrova {

// A script line's text, inline formats and alignment copied out of its document: what laying
// it out needs, so that another thread can do it while the document stays with its own.
struct PrompterParagraph
{
    QString text;
    QList<QTextLayout::FormatRange> formats;
    Qt::Alignment alignment;

    static PrompterParagraph of(const QTextBlock &block);
};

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
    LineMeasurement layoutParagraph(QTextLayout &layout, const PrompterParagraph &paragraph, double maxWidth) const;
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
