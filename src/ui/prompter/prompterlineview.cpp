/*
 * Shows the script lines at a scroll offset, with a cue marker beside them, by copying band
 * pictures from a line cache. The constructor fixes the lines, columns and colours from the
 * controller and registers the view as its scroll view; from then on jumpTo moves the offset and
 * asks for a repaint. paintEvent leaves the lines to drawLines, which returns the region it
 * covered so that only the rest need be filled. Positions are in the pixels of the controller's
 * view size, and viewTransform maps them to the widget.
 */
#include "prompter/prompterlineview.h"

#include "prompter/prompterlinecache.h"
#include "prompter/promptercontroller.h"
#include "widgets/materialicon.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrova {

PrompterLineView::PrompterLineView(PrompterController &controller, QWidget *parent)
    : QWidget(parent),
      _controller(&controller),
      _lines(controller.lines),
      _viewSize(controller.remoteViewSize),
      _scale(controller.localViewScale > 0 ? controller.localViewScale : 1),
      _reversed(controller.isReversed),
      _background(controller.backgroundColor)
{
    // Qt no longer clears the widget first, so paintEvent must cover every pixel of the area it is
    // asked for.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const double width = _viewSize.width();
    const double cue = controller.cueMarkerSize;
    const double left = _reversed ? controller.rightMargin : controller.leftMargin;
    const double right = _reversed ? controller.leftMargin : controller.rightMargin;
    const double lineWidth = std::max(0.0, width - left - right - cue);
    if (_reversed) {
        _lineColumn = QRectF(left, 0, lineWidth, _viewSize.height());
        _cueColumn = QRectF(left + lineWidth, 0, cue, _viewSize.height());
    } else {
        _cueColumn = QRectF(left, 0, cue, _viewSize.height());
        _lineColumn = QRectF(left + cue, 0, lineWidth, _viewSize.height());
    }
    // Device pixels per laid-out pixel. With the view's scale included, pictures are drawn at the
    // size they have on screen and are not resampled.
    const double ratio = devicePixelRatioF() * _scale;
    _cache = std::make_unique<PrompterLineCache>(_lines, controller.customStyles,
                                                 controller.matrixLine.toTransform(), _background, ratio);
    if (cue > 0 && !controller.cueMarkerImage.isNull()) {
        const auto glyph = MaterialIcon::Glyph(controller.cueMarkerImage.unicode());
        _cueMarker = MaterialIcon::pixmap(glyph, int(std::lround(cue)), controller.cueMarkerColor, ratio);
        if (_reversed)
            _cueMarker = _cueMarker.transformed(QTransform().rotate(180));
        _cueMarker.setDevicePixelRatio(ratio);
    }
    if (controller.isScriptStateReady())
        _offset = controller.scriptState().pos;
    controller.setScrollView(this);
}

PrompterLineView::~PrompterLineView()
{
    // Another view may have registered before this one goes; clearing then would detach the
    // newcomer.
    if (_controller && _controller->scrollController == this)
        _controller->setScrollView(nullptr);
}

double PrompterLineView::viewportHeight() const
{
    return _viewSize.height();
}

QTransform PrompterLineView::viewTransform() const
{
    // Applied from the last step to the first: the view's centre moves to the origin, is scaled,
    // then goes to the widget's centre. A 1000 by 500 view at scale 0.5 in a 600 by 400 widget has
    // its corner at (50, 75).
    QTransform transform;
    transform.translate(width() / 2.0, height() / 2.0);
    transform.scale(_scale, _scale);
    transform.translate(-_viewSize.width() / 2, -_viewSize.height() / 2);
    return transform;
}

void PrompterLineView::jumpTo(double offset)
{
    if (offset == _offset)
        return;
    _offset = offset;
    // The cue marker stays put while the script moves, so its column is left out.
    update(viewTransform().mapRect(_lineColumn).toAlignedRect());
}

void PrompterLineView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The view is centred, so a new size can shift everything, not just the uncovered edge.
    update();
}

void PrompterLineView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QTransform transform = viewTransform();
    const QRectF dirty = transform.inverted().mapRect(QRectF(event->rect()));
    const QRectF lines = dirty.intersected(_lineColumn);
    // The pictures are opaque: where they land on whole pixels, only the rest is filled, rather
    // than filling everything and copying the pictures over it.
    const bool wholePixels = transform.type() <= QTransform::TxTranslate && transform.dx() == std::round(transform.dx())
        && transform.dy() == std::round(transform.dy()) && devicePixelRatioF() == 1 && _scale == 1;
    // A widget 801 wide around a view 800 wide is shifted by half a pixel, for instance, and is
    // filled here first.
    if (!wholePixels)
        painter.fillRect(event->rect(), _background);
    painter.setTransform(transform);
    QRegion covered;
    if (!lines.isEmpty())
        covered = drawLines(painter, lines, wholePixels);
    if (wholePixels) {
        // The region is in widget pixels; the transform returns afterwards for the cue marker.
        painter.resetTransform();
        for (const QRect &rect : QRegion(event->rect()).subtracted(covered))
            painter.fillRect(rect, _background);
        painter.setTransform(transform);
    }
    if (!_cueMarker.isNull() && dirty.intersects(_cueColumn))
        drawCueMarker(painter);
}

QRegion PrompterLineView::drawLines(QPainter &painter, const QRectF &visible, bool wholePixels)
{
    const QList<PrompterLine> &lines = _lines;
    painter.save();
    const QTransform toWidget = painter.transform();
    const QRect clip = toWidget.mapRect(visible).toAlignedRect();
    if (wholePixels) {
        // In widget pixels from here, so that the pictures land exactly where `covered` says.
        painter.resetTransform();
        painter.setClipRect(clip);
    } else {
        painter.setClipRect(visible);
    }
    const double top = _offset + (visible.top() - _lineColumn.top());
    const double bottom = _offset + (visible.bottom() - _lineColumn.top());
    // The first line whose bottom is below the top of the visible range.
    auto first = std::upper_bound(lines.cbegin(), lines.cend(), top, [](double y, const PrompterLine &line) {
        return y < line.yPos + line.height;
    });
    QRegion covered;
    for (auto it = first; it != lines.cend() && it->yPos < bottom; ++it) {
        const qsizetype index = it - lines.cbegin();
        const auto [firstBand, lastBand] = _cache->bandsWithin(index, top, bottom);
        // Any bands the worker has not brought yet come from one layout of the paragraph.
        _cache->drawBands(index, firstBand, lastBand);
        for (int band = firstBand; band <= lastBand; ++band) {
            // drawBands has filled the gaps, so this only looks up. The reference points into the
            // cache and must not be held across keepOnly, which may erase the band.
            const QImage &picture = _cache->image(index, band);
            const QPointF at(_lineColumn.left(),
                             _lineColumn.top() + it->yPos - _offset + band * _cache->bandHeight());
            if (wholePixels) {
                // Here one picture pixel is one widget pixel, so the picture's size serves as it
                // is; a fractional scroll offset is rounded to a whole pixel.
                const QRect target(toWidget.map(at).toPoint(), picture.size());
                painter.drawImage(target.topLeft(), picture);
                covered += target & clip;
            } else {
                painter.drawImage(at, picture);
            }
        }
    }
    painter.restore();
    // Bands from a screen above to two below stay, drawn ahead by the worker, for the frames to come.
    _cache->keepOnly(_offset - _viewSize.height(), _offset + 2 * _viewSize.height());
    return covered;
}

void PrompterLineView::drawCueMarker(QPainter &painter)
{
    const double size = _cueColumn.width();
    const double percentage = _controller ? _controller->cueMarkerVerticalPercentage : 0.5;
    // The marker's own size is taken off the height, so 0 puts it at the top and 1 wholly inside
    // at the bottom: 0.5 of a 500 high column places a 40 pixel marker at 230.
    const QPointF at(_cueColumn.left(), _cueColumn.top() + percentage * (_cueColumn.height() - size));
    painter.drawPixmap(at, _cueMarker);
}

} // namespace kestrova
