#include "prompter/promptertextstyle.h"

#include <QTextBlock>
#include <QTextLayout>

#include <cmath>

namespace kestrova {

namespace {

// Embedded objects (bookmark marks) are drawn as nothing but still count as one character.
constexpr QChar zeroWidthSpace(0x200B);

} // namespace

PrompterTextStyle::PrompterTextStyle()
    : PrompterTextStyle(QStringLiteral("Roboto"), 64.0, Qt::white, 0.0)
{
}

PrompterTextStyle::PrompterTextStyle(const QString &fontFamily, double fontSize, const QColor &color,
                                     double fontHeight)
    : _font(fontFamily), _fontSize(fontSize), _color(color), _fontHeight(fontHeight)
{
    _font.setPixelSize(std::max(1, int(std::lround(fontSize))));
    _font.setHintingPreference(QFont::PreferNoHinting);
}

PrompterParagraph PrompterParagraph::of(const QTextBlock &block)
{
    QString text = block.text();
    text.replace(QChar::ObjectReplacementCharacter, zeroWidthSpace);
    return {text, block.textFormats(), block.blockFormat().alignment()};
}

LineMeasurement PrompterTextStyle::layoutBlock(QTextLayout &layout, const QTextBlock &block,
                                               double maxWidth) const
{
    return layoutParagraph(layout, PrompterParagraph::of(block), maxWidth);
}

LineMeasurement PrompterTextStyle::layoutParagraph(QTextLayout &layout, const PrompterParagraph &paragraph,
                                                   double maxWidth) const
{
    layout.setText(paragraph.text);
    layout.setFormats(paragraph.formats);
    QTextOption option(paragraph.alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    return layoutText(layout, maxWidth);
}

LineMeasurement PrompterTextStyle::layoutEmpty(QTextLayout &layout, double maxWidth) const
{
    layout.setText(QString());
    layout.clearFormats();
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    return layoutText(layout, maxWidth);
}

LineMeasurement PrompterTextStyle::layoutText(QTextLayout &layout, double maxWidth) const
{
    layout.setFont(_font);
    const double fixedHeight = _fontHeight > 0 ? _fontHeight * _fontSize : 0;
    LineMeasurement result;
    double top = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(0.0, maxWidth));
        double height = line.height();
        double baselineShift = 0;
        if (fixedHeight > 0) {
            // The extra room is shared above and below the text in proportion to its ascent.
            const double natural = line.ascent() + line.descent();
            if (natural > 0)
                baselineShift = (fixedHeight - natural) * line.ascent() / natural;
            height = fixedHeight;
        }
        line.setPosition(QPointF(0, top + baselineShift));
        result.tops.append(top);
        result.heights.append(height);
        // The last sub-line's range also covers the line end that follows the text.
        result.endOffsets.append(line.textStart() + line.textLength());
        top += height;
    }
    layout.endLayout();
    for (int k = 0; k + 1 < result.endOffsets.size(); ++k)
        result.endOffsets[k] -= 1;
    result.height = std::ceil(top);
    if (result.endOffsets.isEmpty()) {
        result.endOffsets = {0};
        result.tops = {0.0};
        result.heights = {0.0};
    }
    return result;
}

} // namespace kestrova
