#pragma once

#include "widgets/anchor.h"
#include "widgets/paintcache.h"

#include <QWidget>

#include <tuple>

class QVariantAnimation;

namespace kestrova {

// The tab of a SlidePanel: a rounded tab in the theme's colour with a chevron.
class SlidePanelGrabber : public QWidget
{
    Q_OBJECT

public:
    SlidePanelGrabber(Anchor anchor, QWidget *parent);

    void setColors(const QColor &fill, const QColor &icon);
    void setAngle(double radians);
    // Fades over 200 ms; a hidden tab is fully transparent.
    void setHidden(bool hidden);
    double opacity() const { return _opacity; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void render(QPainter &painter) const;

    // Fill, icon colour, angle and opacity.
    using Look = std::tuple<QRgb, QRgb, double, double>;
    PaintCache<Look> _cache;
    Anchor _anchor;
    QColor _fill;
    QColor _icon;
    double _angle = 0.0;
    double _opacity = 1.0;
    QVariantAnimation *_fade;
};

} // namespace kestrova
