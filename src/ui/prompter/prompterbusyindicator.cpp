/*
 * Runs an endless animation from 0 to 1 whose every step repaints the widget, and paintEvent
 * derives the whole picture from that one value.
 */
#include "prompter/prompterbusyindicator.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace kestrova {

namespace {

constexpr double ringLineWidth = 7;
constexpr int waveBars = 5;

} // namespace

PrompterBusyIndicator::PrompterBusyIndicator(Kind kind, int size, const QColor &color, QWidget *parent)
    : QWidget(parent),
      _kind(kind),
      _size(size),
      _color(color),
      _cycle(new QVariantAnimation(this))
{
    setFixedSize(size, size);
    _cycle->setStartValue(0.0);
    _cycle->setEndValue(1.0);
    _cycle->setDuration(cycleMilliseconds);
    _cycle->setLoopCount(-1);
    connect(_cycle, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    _cycle->start();
}

void PrompterBusyIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = _cycle->currentValue().toDouble();
    if (_kind == Kind::dualRing) {
        // The pen is centred on the arc, so half its width plus one pixel keeps the stroke inside
        // the widget.
        const double inset = ringLineWidth / 2 + 1;
        const QRectF ring = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        QPen pen(_color, ringLineWidth, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        // Two opposite arcs of a quarter turn each, one full turn per cycle.
        const int start = int(-t * 360 * 16);
        painter.drawArc(ring, start, 90 * 16);
        painter.drawArc(ring, start + 180 * 16, 90 * 16);
        return;
    }
    const double gap = _size / 20.0;
    // Bars and gaps fill the width exactly: size 100 gives gaps of 5 and bars of 16, and 5 * 16 +
    // 4 * 5 = 100.
    const double barWidth = (_size - gap * (waveBars - 1)) / waveBars;
    for (int i = 0; i < waveBars; ++i) {
        // Each bar swells in turn, a fifth of a cycle after its left neighbour.
        const double phase = 2 * std::numbers::pi * (t - double(i) / waveBars);
        // Ranges from 0.35 to 1, so at size 100 a bar is between 28 and 80 high.
        const double scale = 0.35 + 0.65 * (0.5 + 0.5 * std::sin(phase));
        const double height = _size * 0.8 * scale;
        const QRectF bar(i * (barWidth + gap), (_size - height) / 2, barWidth, height);
        painter.fillRect(bar, _color);
    }
}

} // namespace kestrova
