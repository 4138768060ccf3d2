#pragma once

#include <QImage>

namespace kestrova {

class BlurHelper
{
public:
    // Gaussian blur approximated by three box passes each way (sigma in pixels).
    static QImage gaussianBlur(const QImage &image, qreal sigma);
};

} // namespace kestrova
