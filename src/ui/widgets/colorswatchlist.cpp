/*
 * Shows a row or column of colour swatches that can be picked by mouse or keyboard. Two indexes
 * are kept apart: the selected one, set by the owner and marked with a glow, and the current one,
 * moved by keys and clicks and marked with a ring. A pick only emits tapped; the glow moves when
 * setSelected is called. Painting, hit testing and scrolling all take their positions from
 * itemRect, so they agree.
 */
#include "widgets/colorswatchlist.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>

namespace kestrova {

namespace {

constexpr int swatchSpacing = 7;

} // namespace

ColorSwatchList::ColorSwatchList(Shape shape, Qt::Orientation orientation, QSize itemSize, QWidget *parent)
    : QWidget(parent)
    , _shape(shape)
    , _orientation(orientation)
    , _itemSize(itemSize)
    , _glow(new QVariantAnimation(this))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    _glow->setDuration(glowDurationMs);
    _glow->setStartValue(0.0);
    _glow->setEndValue(1.0);
    connect(_glow, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void ColorSwatchList::setColors(const QList<QRgb> &colors)
{
    _colors = colors;
    // Both indexes pointed into the old list.
    _previous = -1;
    _current = -1;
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
    // Returning here keeps a repeated selection from restarting the glow.
    if (index == _selected)
        return;
    _previous = _selected;
    _selected = index;
    _glow->stop();
    _glow->start();
    update();
}

int ColorSwatchList::current() const
{
    if (_colors.isEmpty())
        return -1;
    // Until a key, click or focus sets a current item, the selection stands in for it, or the
    // first item if nothing is selected.
    return _current >= 0 ? _current : std::max(_selected, 0);
}

qreal ColorSwatchList::glowProgress() const
{
    // At rest this is 1, which leaves the selected item fully lit and the previous one dark.
    return _glow->state() == QAbstractAnimation::Running ? _glow->currentValue().toReal() : 1.0;
}

bool ColorSwatchList::isOutlined(int index) const
{
    // A swatch in the card's own colour would vanish on it, so it gets a grey outline and a grey
    // glow.
    return index >= 0 && index < _colors.size() && _colors.at(index) == _cardColor.rgba();
}

QColor ColorSwatchList::glowColor(int index) const
{
    if (index < 0 || index >= _colors.size())
        return {};
    return isOutlined(index) ? QColor::fromRgba(grey300) : QColor::fromRgba(_colors.at(index));
}

void ColorSwatchList::setCardColor(const QColor &color)
{
    _cardColor = color;
    update();
}

QSize ColorSwatchList::sizeHint() const
{
    const int count = int(_colors.size());
    // The last item has no gap after it: three items 40 wide need 3 * 47 - 7 = 134. An empty list
    // gives -7, which is raised to 0 below.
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
    const qreal progress = glowProgress();
    for (int i = 0; i < _colors.size(); ++i) {
        const QColor color = QColor::fromRgba(_colors.at(i));
        const QRectF r = itemRect(i);
        // The two glows cross-fade: at progress 0.3 the new item has strength 0.3 and the previous
        // one 0.7.
        const qreal strength = i == _selected ? progress : i == _previous ? 1.0 - progress : 0.0;
        if (strength > 0) {
            // Glow: a blur of 12 approximated by fading rings (bars also spread by 2).
            QColor glow = glowColor(i);
            const qreal spread = _shape == Shape::bar ? 2.0 : 0.0;
            // Six rings are painted from the largest, 6 beyond the swatch, to the smallest, 1
            // beyond it. They overlap, so the glow grows denser towards the swatch; at full
            // strength the alpha of a single ring also rises from about 0.04 to 0.12.
            for (int ring = 12; ring > 0; ring -= 2) {
                glow.setAlphaF(strength * (0.10 * (1.0 - ring / 14.0) + 0.03));
                painter.fillPath(shapeOf(r.adjusted(-spread - ring / 2.0, -spread - ring / 2.0, spread + ring / 2.0,
                                                    spread + ring / 2.0)),
                                 glow);
            }
        }
        painter.fillPath(shapeOf(r), color);
        if (isOutlined(i)) {
            painter.setPen(QPen(QColor::fromRgba(grey300), 1));
            painter.drawPath(shapeOf(r.adjusted(0.5, 0.5, -0.5, -0.5)));
        }
    }
    if (showsRing()) {
        // In the dialog's text colour, which stands out on its card whatever the item's colour.
        painter.setPen(QPen(palette().color(QPalette::Text), 2));
        painter.drawPath(shapeOf(QRectF(itemRect(current())).adjusted(-4, -4, 4, 4)));
    }
}

void ColorSwatchList::mouseReleaseEvent(QMouseEvent *event)
{
    for (int i = 0; i < _colors.size(); ++i) {
        if (itemRect(i).contains(event->position().toPoint())) {
            _current = i;
            _ring = false;
            update();
            Q_EMIT tapped(i);
            // Leaves at once, since a slot may have changed the colours this loop runs over.
            return;
        }
    }
}

void ColorSwatchList::wheelEvent(QWheelEvent *event)
{
    // A row scrolls sideways with the ordinary vertical wheel too.
    QAbstractScrollArea *area = scrollArea();
    if (!area) {
        // Lets the parent handle the wheel when there is nothing to scroll here.
        event->ignore();
        return;
    }
    QScrollBar *bar = _orientation == Qt::Vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
    const QPoint delta = event->angleDelta();
    const int steps = qAbs(delta.y()) >= qAbs(delta.x()) ? delta.y() : delta.x();
    // A notch of 120 moves three single steps. Multiplying before dividing keeps small deltas: 30
    // with a single step of 20 gives 1800 / 120 = 15. Turning the wheel down gives a negative
    // delta, so subtracting moves the bar forward.
    bar->setValue(bar->value() - steps * bar->singleStep() * 3 / 120);
    event->accept();
}

void ColorSwatchList::keyPressEvent(QKeyEvent *event)
{
    const int at = current();
    // Keys with modifiers go to the base class; the keypad flag is let through so that keypad
    // arrows and Enter work.
    if (at < 0 || event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    _ring = true;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        moveCurrent(at - 1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        moveCurrent(at + 1);
        break;
    case Qt::Key_Home:
        moveCurrent(0);
        break;
    case Qt::Key_End:
        moveCurrent(int(_colors.size()) - 1);
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT tapped(at);
        break;
    default:
        update();
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ColorSwatchList::moveCurrent(int index)
{
    // The list must not be empty, as clamp needs an upper bound of at least 0; both callers check
    // current() first. At either end the index simply stays put.
    _current = std::clamp(index, 0, int(_colors.size()) - 1);
    update();
    if (auto *area = qobject_cast<QScrollArea *>(scrollArea())) {
        const QRect r = itemRect(_current);
        // The margins are measured from the item's centre, so half its size plus the padding
        // brings the whole item into view.
        area->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + padding, r.height() / 2 + padding);
    }
}

void ColorSwatchList::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The ring appears when focus arrives by Tab, not by a click.
    _ring = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (current() >= 0)
        moveCurrent(current());
}

void ColorSwatchList::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

QAbstractScrollArea *ColorSwatchList::scrollArea() const
{
    // A scroll area holds its content inside a viewport, so the area is the grandparent.
    return parentWidget() ? qobject_cast<QAbstractScrollArea *>(parentWidget()->parentWidget()) : nullptr;
}

} // namespace kestrova
