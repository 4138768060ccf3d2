#pragma once

#include <QImage>
#include <QRect>

class QWidget;

namespace kestrova {

class BlurHelper
{
public:
    // Gaussian blur approximated by three box passes each way (sigma in pixels).
    static QImage gaussianBlur(const QImage &image, qreal sigma);
    // The frosted look behind sheets and drawers: `area` of the widget (all of it when null),
    // grabbed and blurred by 5 logical pixels.
    static QImage frostedGrab(QWidget *widget, const QRect &area = QRect());
};

} // namespace kestrova
