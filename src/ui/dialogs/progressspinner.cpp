/*
 * Draws a 270 degree arc whose start angle comes from an endlessly looping animation; each
 * animation step only requests a repaint, and the paint reads the current angle.
 */
#include "dialogs/progressspinner.h"

#include <QPainter>
#include <QVariantAnimation>

namespace kestrova {

ProgressSpinner::ProgressSpinner(QWidget *parent, int strokeWidth)
    : QWidget(parent)
    , _strokeWidth(strokeWidth)
    , _rotation(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _rotation->setStartValue(0.0);
    _rotation->setEndValue(360.0);
    _rotation->setDuration(1333);
    _rotation->setLoopCount(-1);
    connect(_rotation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    _rotation->start();
}

void ProgressSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::Highlight), _strokeWidth, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    const qreal inset = _strokeWidth / 2.0 + 1;
    // Half the pen plus one pixel keeps the stroke inside the widget: a stroke of 4 insets by 3.
    const QRectF arc = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Angles count in sixteenths of a degree, counter-clockwise, so the minus sign makes it turn
    // clockwise.
    const int start = int(-_rotation->currentValue().toReal() * 16);
    painter.drawArc(arc, start, 270 * 16);
}

} // namespace kestrova
