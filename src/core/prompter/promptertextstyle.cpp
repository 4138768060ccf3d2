#include "prompter/promptertextstyle.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <cmath>
#include <utility>

namespace kestrova {

namespace {

// Embedded objects (bookmark marks) are drawn as nothing but still count as one character.
constexpr QChar zeroWidthSpace(0x200B);

// Qt lays out a line that starts inside a run without a break opportunity by reading on to the
// run's end before it breaks the run anywhere: over a run many lines long that is quadratic (a
// 1 MiB word took minutes). Lines that start more than this many characters before such a run's
// end are laid out breaking anywhere, which ends them where Qt would, in time linear in the line.
constexpr int longRun = 200;

bool hasLongStretchWithoutSpace(const QString &text)
{
    int stretch = 0;
    for (const QChar c : text) {
        stretch = c.isSpace() ? 0 : stretch + 1;
        if (stretch > longRun)
            return true;
    }
    return false;
}

// The runs of `text` longer than `longRun` characters that hold no break opportunity, as
// (start, end) pairs in order. Qt also breaks after any white space, so that ends a run too.
QList<std::pair<int, int>> longUnbrokenRuns(const QString &text)
{
    QList<std::pair<int, int>> runs;
    if (!hasLongStretchWithoutSpace(text))
        return runs;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    qsizetype boundary = finder.toNextBoundary();
    int start = 0;
    for (int i = 1; i <= text.size(); ++i) {
        while (boundary != -1 && boundary < i)
            boundary = finder.toNextBoundary();
        if (i == text.size() || boundary == i || text.at(i - 1).isSpace()) {
            if (i - start > longRun)
                runs.append({start, i});
            start = i;
        }
    }
    return runs;
}

// Creates the lines of a layout, one after the other, at one width, each where Qt's wrapping at
// word boundaries would end it.
class LineWrapper
{
public:
    LineWrapper(QTextLayout &layout, double width)
        : _layout(layout), _width(std::max(0.0, width)), _runs(longUnbrokenRuns(layout.text())),
          _wrapAtWords(layout.textOption()), _wrapAnywhere(_wrapAtWords)
    {
        _wrapAnywhere.setWrapMode(QTextOption::WrapAnywhere);
    }
    ~LineWrapper() { _layout.setTextOption(_wrapAtWords); }
    LineWrapper(const LineWrapper &) = delete;
    LineWrapper &operator=(const LineWrapper &) = delete;

    // The next line, laid out; invalid after the last.
    QTextLine next()
    {
        while (_run < _runs.size() && _runs[_run].second <= _lineStart)
            ++_run;
        const bool inLongRun = _run < _runs.size() && _runs[_run].first <= _lineStart
                               && _runs[_run].second - _lineStart > longRun;
        _layout.setTextOption(inLongRun ? _wrapAnywhere : _wrapAtWords);
        QTextLine line = _layout.createLine();
        if (!line.isValid())
            return line;
        line.setLineWidth(_width);
        if (inLongRun && line.textStart() + line.textLength() >= _runs[_run].second) {
            // The run's rest fits on this line (narrow glyphs): what follows it wraps at words.
            _layout.setTextOption(_wrapAtWords);
            line.setLineWidth(_width);
        }
        _lineStart = line.textStart() + line.textLength();
        return line;
    }

private:
    QTextLayout &_layout;
    const double _width;
    const QList<std::pair<int, int>> _runs;
    const QTextOption _wrapAtWords;
    QTextOption _wrapAnywhere;
    qsizetype _run = 0;
    int _lineStart = 0;
};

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
    LineWrapper wrapper(layout, maxWidth);
    LineMeasurement result;
    double top = 0;
    layout.beginLayout();
    for (QTextLine line = wrapper.next(); line.isValid(); line = wrapper.next()) {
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
