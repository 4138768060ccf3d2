/*
 * Paints a panel's tab with a chevron and emits tapped when the left button is released over it.
 * The anchor, fixed at construction, decides the tab's proportions, its rounded corners and the
 * chevron's glyph. Colours, angle and opacity can change later; each change asks for a repaint,
 * and together they form the key under which the picture is cached. Hiding is a fade of the
 * opacity, not a change of the widget's visibility.
 */
#include "widgets/slidepanelgrabber.h"

#include "widgets/materialicon.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <numbers>

namespace kestrova {

namespace {

constexpr int longSide = 48;
constexpr int shortSide = 32;
constexpr qreal radius = 8.0;
constexpr int grabberIconSize = 32;
constexpr int fadeMs = 200;

MaterialIcon::Glyph chevron(Anchor anchor)
{
    switch (anchor) {
    case Anchor::left:
        return MaterialIcon::chevronLeft;
    case Anchor::right:
        return MaterialIcon::chevronRight;
    case Anchor::top:
        return MaterialIcon::expandLess;
    case Anchor::bottom:
        return MaterialIcon::expandMore;
    }
    // Reached only by a value outside the four enumerators; it keeps a return on every path.
    return MaterialIcon::chevronLeft;
}

// A rectangle whose corners facing away from `anchor`'s edge are rounded.
QPainterPath tabShape(const QRectF &r, Anchor anchor)
{
    const bool roundTopLeft = anchor == Anchor::right || anchor == Anchor::bottom;
    const bool roundTopRight = anchor == Anchor::left || anchor == Anchor::bottom;
    const bool roundBottomLeft = anchor == Anchor::right || anchor == Anchor::top;
    const bool roundBottomRight = anchor == Anchor::left || anchor == Anchor::top;
    const qreal d = 2 * radius;
    QPainterPath path;
    // The outline runs clockwise from the top left, and each arc starts where the line before it
    // ends. Qt counts angles anticlockwise from three o'clock, so a sweep of -90 turns clockwise.
    // For a left anchor and a 32 by 48 tab, the top line stops at x = 24 and the arc carries it to
    // (32, 8).
    path.moveTo(r.left() + (roundTopLeft ? radius : 0), r.top());
    path.lineTo(r.right() - (roundTopRight ? radius : 0), r.top());
    if (roundTopRight)
        path.arcTo(r.right() - d, r.top(), d, d, 90, -90);
    path.lineTo(r.right(), r.bottom() - (roundBottomRight ? radius : 0));
    if (roundBottomRight)
        path.arcTo(r.right() - d, r.bottom() - d, d, d, 0, -90);
    path.lineTo(r.left() + (roundBottomLeft ? radius : 0), r.bottom());
    if (roundBottomLeft)
        path.arcTo(r.left(), r.bottom() - d, d, d, 270, -90);
    path.lineTo(r.left(), r.top() + (roundTopLeft ? radius : 0));
    if (roundTopLeft)
        path.arcTo(r.left(), r.top(), d, d, 180, -90);
    path.closeSubpath();
    return path;
}

} // namespace

SlidePanelGrabber::SlidePanelGrabber(Anchor anchor, QWidget *parent)
    : QWidget(parent)
    , _anchor(anchor)
    , _fade(new QVariantAnimation(this))
{
    // sizeHint reads _anchor, so the anchor has to be initialised before this call. The size never
    // follows later changes because the anchor has no setter.
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    _fade->setDuration(fadeMs);
    connect(_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _opacity = value.toDouble();
        update();
    });
}

QSize SlidePanelGrabber::sizeHint() const
{
    const bool vertical = _anchor == Anchor::left || _anchor == Anchor::right;
    return vertical ? QSize(shortSide, longSide) : QSize(longSide, shortSide);
}

void SlidePanelGrabber::setColors(const QColor &fill, const QColor &icon)
{
    _fill = fill;
    _icon = icon;
    update();
}

void SlidePanelGrabber::setAngle(double radians)
{
    _angle = radians;
    update();
}

void SlidePanelGrabber::setHidden(bool hidden)
{
    const double target = hidden ? 0.0 : 1.0;
    _fade->stop();
    // With nothing on screen there is no fade to see, so the target is taken at once; a tab hidden
    // before its first show starts out transparent.
    if (!isVisible()) {
        _opacity = target;
        update();
        return;
    }
    // Starting from the current opacity keeps a reversal smooth: a fade out interrupted at 0.4
    // goes from 0.4 back to 1, again over the full duration.
    _fade->setStartValue(_opacity);
    _fade->setEndValue(target);
    _fade->start();
}

void SlidePanelGrabber::paintEvent(QPaintEvent *)
{
    // Opacity governs painting alone; the widget keeps its place and its mouse events.
    if (_opacity <= 0.0)
        return;
    QPainter painter(this);
    _cache.draw(painter, *this, Look{_fill.rgba(), _icon.rgba(), _angle, _opacity},
                [this](QPainter &target) { render(target); });
}

void SlidePanelGrabber::render(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(_opacity);
    painter.fillPath(tabShape(QRectF(rect()), _anchor), _fill);
    // The tab is filled before the origin moves, so only the chevron turns. The angle is in
    // radians and QPainter wants degrees: pi becomes 180.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(_angle * 180.0 / std::numbers::pi);
    painter.drawPixmap(QPointF(-grabberIconSize / 2.0, -grabberIconSize / 2.0),
                       MaterialIcon::pixmap(chevron(_anchor), grabberIconSize, _icon, devicePixelRatioF()));
}

void SlidePanelGrabber::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt delivers the release to the pressed widget even when the pointer has left it, so sliding
    // off the tab before letting go cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT tapped();
}

} // namespace kestrova
