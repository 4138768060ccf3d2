#include "widgets/colorswatchlist.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kestrova {

namespace {

constexpr int swatchSpacing = 7;
const QColor grey300(0xFF, 0xE0, 0xE0, 0xE0);

} // namespace

ColorSwatchList::ColorSwatchList(Shape shape, Qt::Orientation orientation, QSize itemSize, QWidget *parent)
    : QWidget(parent)
    , _shape(shape)
    , _orientation(orientation)
    , _itemSize(itemSize)
{
    setCursor(Qt::PointingHandCursor);
}

void ColorSwatchList::setColors(const QList<QRgb> &colors)
{
    _colors = colors;
    updateGeometry();
    resize(sizeHint());
    update();
}

void ColorSwatchList::setItemSize(QSize size)
{
    _itemSize = size;
    updateGeometry();
    resize(sizeHint());
    update();
}

void ColorSwatchList::setSelected(int index)
{
    _selected = index;
    update();
}

void ColorSwatchList::setCardColor(const QColor &color)
{
    _cardColor = color;
    update();
}

QSize ColorSwatchList::sizeHint() const
{
    const int count = int(_colors.size());
    const int along = count * ((_orientation == Qt::Vertical ? _itemSize.height() : _itemSize.width()) + swatchSpacing) - swatchSpacing;
    const int across = _orientation == Qt::Vertical ? _itemSize.width() : _itemSize.height();
    const QSize inner = _orientation == Qt::Vertical ? QSize(across, std::max(0, along)) : QSize(std::max(0, along), across);
    return inner + QSize(2 * padding, 2 * padding);
}

QRect ColorSwatchList::itemRect(int index) const
{
    // Items are centred across the list, whatever its width or height.
    if (_orientation == Qt::Vertical) {
        const int x = (width() - _itemSize.width()) / 2;
        return {x, padding + index * (_itemSize.height() + swatchSpacing), _itemSize.width(), _itemSize.height()};
    }
    const int y = (height() - _itemSize.height()) / 2;
    return {padding + index * (_itemSize.width() + swatchSpacing), y, _itemSize.width(), _itemSize.height()};
}

void ColorSwatchList::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    auto shapeOf = [this](const QRectF &r) {
        QPainterPath path;
        if (_shape == Shape::circle)
            path.addEllipse(r);
        else
            path.addRect(r);
        return path;
    };
    for (int i = 0; i < _colors.size(); ++i) {
        const QColor color = QColor::fromRgba(_colors.at(i));
        const bool isCard = color.rgba() == _cardColor.rgba();
        const QRectF r = itemRect(i);
        if (i == _selected) {
            // Glow: a blur of 12 approximated by fading rings (bars also spread by 2).
            QColor glow = isCard ? grey300 : color;
            const qreal spread = _shape == Shape::bar ? 2.0 : 0.0;
            for (int ring = 12; ring > 0; ring -= 2) {
                glow.setAlphaF(0.10 * (1.0 - ring / 14.0) + 0.03);
                painter.fillPath(shapeOf(r.adjusted(-spread - ring / 2.0, -spread - ring / 2.0, spread + ring / 2.0,
                                                    spread + ring / 2.0)),
                                 glow);
            }
        }
        painter.fillPath(shapeOf(r), color);
        if (isCard) {
            painter.setPen(QPen(grey300, 1));
            painter.drawPath(shapeOf(r.adjusted(0.5, 0.5, -0.5, -0.5)));
        }
    }
}

void ColorSwatchList::mouseReleaseEvent(QMouseEvent *event)
{
    for (int i = 0; i < _colors.size(); ++i) {
        if (itemRect(i).contains(event->position().toPoint())) {
            Q_EMIT tapped(i);
            return;
        }
    }
}

} // namespace kestrova
