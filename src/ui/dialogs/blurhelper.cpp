/*
 * Blurs images with repeated box averages and uses that to make a frosted copy of a widget. Only
 * rows are ever averaged: the image is transposed between two rounds of passes and transposed back
 * at the end, so one routine serves both directions.
 */
#include "dialogs/blurhelper.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kestrova {

namespace {

constexpr qreal frostSigma = 5.0;
constexpr int boxPasses = 3;

// Three boxes of width w give a Gaussian with sigma^2 = (w^2 - 1) / 4.
int boxRadius(qreal sigma)
{
    // Solves the formula for w and takes r = (w - 1) / 2: sigma 5 gives (sqrt(101) - 1) / 2 =
    // 4.52, so radius 5 and a box 11 wide.
    return std::max(1, int(std::lround((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0)));
}

// One horizontal box pass of radius r over every row (clamped edges).
void boxPassRows(QImage &image, int r)
{
    const int w = image.width();
    std::vector<QRgb> line(size_t(w), 0);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        // The row is overwritten from the left while the sums still need its old pixels, so they
        // are read from this copy.
        std::copy(row, row + w, line.begin());
        int sums[4] = {0, 0, 0, 0};
        auto add = [&](QRgb c, int sign) {
            sums[0] += sign * qAlpha(c);
            sums[1] += sign * qRed(c);
            sums[2] += sign * qGreen(c);
            sums[3] += sign * qBlue(c);
        };
        // Fills the window around pixel 0; with radius 5 the edge pixel counts six times, which
        // keeps the divisor at 2r + 1 everywhere.
        for (int i = -r; i <= r; ++i)
            add(line[size_t(std::clamp(i, 0, w - 1))], 1);
        const int n = 2 * r + 1;
        for (int x = 0; x < w; ++x) {
            row[x] = qRgba(sums[1] / n, sums[2] / n, sums[3] / n, sums[0] / n);
            // Slides the window one pixel on, so the work per pixel does not grow with the radius.
            add(line[size_t(std::clamp(x - r, 0, w - 1))], -1);
            add(line[size_t(std::clamp(x + r + 1, 0, w - 1))], 1);
        }
    }
}

QImage transposed(const QImage &image)
{
    QImage out(image.height(), image.width(), image.format());
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            reinterpret_cast<QRgb *>(out.scanLine(x))[y] = row[x];
    }
    return out;
}

} // namespace

QImage BlurHelper::gaussianBlur(const QImage &image, qreal sigma)
{
    if (image.isNull() || sigma <= 0)
        return image;
    const int radius = boxRadius(sigma);
    // Premultiplied colours keep transparent pixels from tinting their neighbours, and 32 bits per
    // pixel is what the QRgb casts need.
    QImage work = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int pass = 0; pass < boxPasses; ++pass)
        boxPassRows(work, radius);
    work = transposed(work);
    for (int pass = 0; pass < boxPasses; ++pass)
        boxPassRows(work, radius);
    work = transposed(work);
    // transposed() makes new images with a ratio of 1, so the ratio is put back.
    work.setDevicePixelRatio(image.devicePixelRatio());
    return work;
}

QImage BlurHelper::frostedGrab(QWidget *widget, const QRect &area)
{
    // The grab is in device pixels: at a ratio of 2 the sigma becomes 10.
    return gaussianBlur(widget->grab(area.isNull() ? widget->rect() : area).toImage(),
                        frostSigma * widget->devicePixelRatioF());
}

} // namespace kestrova
