/*
 * Draws, measures and hit-tests a touch button whose look comes from one style given at
 * construction. No geometry is stored: the ring, face, disc and label rectangles are worked out
 * from the widget's current size on each call, each from the one around it, and painting, hit
 * testing and the mask build on them. The size hint adds the same paddings from the inside
 * outwards, so a change in one direction needs its counterpart in the other.
 */
#include "prompter/remotebutton.h"

#include "theme/appthemes.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegion>

#include <cmath>

namespace kestrova {

namespace {

constexpr double buttonCornerRadius = 12;
// The disc behind the symbol reaches this far beyond it on each side.
constexpr double discMargin = 8;
const QColor outlineColor(255, 255, 255, 36);
const QColor discColor(0, 0, 0, 56);
// Touch feedback drawn over the face.
const QColor hoverOverlay(255, 255, 255, 14);
const QColor pressOverlay(255, 255, 255, 44);

// The middle colour sits at three quarters of the way. `first` lands in the centre of a round face
// or in the bottom right corner of a rectangular one.
QGradientStops stopsOf(const QColor &first, const QColor &middle, const QColor &last)
{
    return {{0.0, first}, {0.75, middle}, {1.0, last}};
}

} // namespace

QGradientStops RemoteButton::darkStops()
{
    return stopsOf(QColor(0x1E, 0x1E, 0x1E), QColor(0x24, 0x24, 0x24), QColor(0x2A, 0x2A, 0x2A));
}

RemoteButton::RemoteButton(MaterialIcon::Glyph icon, const QColor &iconColor, const QString &label,
                           const Style &style, QWidget *parent)
    : QAbstractButton(parent)
    , _icon(icon)
    , _iconColor(iconColor)
    , _style(style)
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // Makes Qt repaint when the pointer enters or leaves, which the hover overlay in paintEvent
    // depends on.
    setAttribute(Qt::WA_Hover);
    QFont labelFont = font();
    labelFont.setPixelSize(qRound(_style.labelFontSize));
    setFont(labelFont);
    setTheme(AppThemes::getThemeData());
    // `onTap` is read at the moment of the click, so it can be set or replaced after construction;
    // an empty one is skipped.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onTap)
            onTap();
    });
}

void RemoteButton::setFace(MaterialIcon::Glyph icon, const QColor &iconColor, const QString &label)
{
    _icon = icon;
    _iconColor = iconColor;
    setText(label);
    // setText does nothing for an unchanged label, so a change of symbol or colour alone needs
    // this repaint.
    update();
}

void RemoteButton::setTheme(const AppThemeData &theme)
{
    _faceStops = theme.isDark() ? darkStops()
                                : stopsOf(AppThemes::getBaseColor(theme.themeName, AppThemeColorType::dark),
                                          AppThemes::getBaseColor(theme.themeName, AppThemeColorType::normal),
                                          AppThemes::getBaseColor(theme.themeName, AppThemeColorType::light));
    _labelColor = AppThemes::getPrimaryTextColor(theme);
    update();
}

// A round button takes the largest centred square that the outer padding leaves. With padding 4, a
// 200 x 120 widget gives 192 x 112 and then a square of side 112 at (44, 4).
QRectF RemoteButton::_ringRect() const
{
    QRectF rect = QRectF(this->rect()).marginsRemoved(_style.outerPadding.toMarginsF());
    if (_style.round) {
        const double side = std::min(rect.width(), rect.height());
        rect = QRectF(rect.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    }
    return rect;
}

QRectF RemoteButton::faceRect() const
{
    const QRectF ring = _ringRect();
    return _style.ringPadding ? ring.marginsRemoved(_style.ringPadding->toMarginsF()) : ring;
}

double RemoteButton::_discSize() const
{
    return _style.iconSize + 2 * discMargin;
}

QSizeF RemoteButton::_labelSize() const
{
    const QFontMetricsF metrics(font());
    return {std::ceil(metrics.horizontalAdvance(text())), std::ceil(metrics.height())};
}

QRectF RemoteButton::iconRect() const
{
    const QRectF content = faceRect().marginsRemoved(_style.innerPadding.toMarginsF());
    return _style.iconPosition.place(QSizeF(_discSize(), _discSize()), content);
}

QRectF RemoteButton::labelRect() const
{
    const QRectF content = faceRect().marginsRemoved(_style.innerPadding.toMarginsF());
    QRectF placed = _style.labelPosition.place(_labelSize(), content);
    // A label wider than the face is cut, never drawn across the ring.
    return placed.intersected(content.adjusted(0, -content.height(), 0, content.height()));
}

// A rectangular button with a symbol of 48 and a label of 80 x 15 needs 80 x 79 for the disc of 64
// above the label, 104 x 103 with an inner padding of 12 and 112 x 111 with an outer padding of 4.
QSize RemoteButton::sizeHint() const
{
    const QSizeF label = _labelSize();
    QSizeF content(std::max(_discSize(), label.width()), _discSize() + label.height());
    content = content.grownBy(_style.innerPadding.toMarginsF());
    if (_style.round) {
        // The content's corners stay inside the circle.
        const double side = std::hypot(content.width(), content.height());
        content = QSizeF(side, side);
    }
    if (_style.ringPadding)
        content = content.grownBy(_style.ringPadding->toMarginsF());
    return content.grownBy(_style.outerPadding.toMarginsF()).toSize();
}

QPainterPath RemoteButton::_shape(const QRectF &rect) const
{
    QPainterPath path;
    if (_style.round)
        path.addEllipse(rect);
    else
        path.addRoundedRect(rect, buttonCornerRadius, buttonCornerRadius);
    return path;
}

void RemoteButton::_paintFace(QPainter &painter, const QRectF &rect, const QGradientStops &stops) const
{
    const QPainterPath shape = _shape(rect);
    if (_style.round) {
        // Half the width is the radius only while the rectangle is square, so a round style needs
        // equal ring margins on all sides.
        QRadialGradient gradient(rect.center(), rect.width() / 2);
        gradient.setStops(stops);
        painter.fillPath(shape, gradient);
    } else {
        QLinearGradient gradient(rect.bottomRight(), rect.topLeft());
        gradient.setStops(stops);
        painter.fillPath(shape, gradient);
    }
    // drawPath also fills with the painter's brush, so faces must be drawn before paintEvent sets
    // the brush of the disc.
    painter.setPen(QPen(outlineColor, 1));
    painter.drawPath(shape);
}

void RemoteButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (_style.ringPadding)
        _paintFace(painter, _ringRect(), darkStops());
    const QRectF face = faceRect();
    _paintFace(painter, face, _faceStops);
    if (isDown() || underMouse())
        painter.fillPath(_shape(face), isDown() ? pressOverlay : hoverOverlay);

    const QRectF disc = iconRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(discColor);
    painter.drawEllipse(disc);
    painter.save();
    // With the origin in the disc's centre the symbol turns in place; one quarter turn is 90
    // degrees clockwise.
    painter.translate(disc.center());
    painter.rotate(90.0 * _style.quarterTurns);
    const int iconSize = qRound(_style.iconSize);
    painter.drawPixmap(QPointF(-iconSize / 2.0, -iconSize / 2.0),
                       MaterialIcon::pixmap(_icon, iconSize, _iconColor, devicePixelRatioF()));
    painter.restore();

    const QRectF label = labelRect();
    // restore() brought back the state without a pen, in which the text would not show.
    painter.setPen(_labelColor);
    painter.drawText(label, Qt::AlignCenter,
                     QFontMetrics(font()).elidedText(text(), Qt::ElideRight, qFloor(label.width())));
}

// The mask is in widget coordinates and so has to follow each resize. The two extra pixels keep
// the smoothed outline from being cut, as a mask keeps or drops whole pixels.
void RemoteButton::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    // A round button lets presses beside its circle through to what lies beneath.
    if (_style.round)
        setMask(QRegion(_ringRect().adjusted(-2, -2, 2, 2).toAlignedRect(), QRegion::Ellipse));
}

// The ring counts as part of the button; the outer padding and the corners outside the shape do
// not.
bool RemoteButton::hitButton(const QPoint &position) const
{
    return _shape(_ringRect()).contains(position);
}

} // namespace kestrova
