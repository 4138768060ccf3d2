#pragma once

#include <QRectF>
#include <QSizeF>

#include <optional>

namespace kestrova {

// Where an item sits inside a box: optional distances from each edge. An axis with
// neither distance centres the item; with both, the item stretches between them.
struct RelativeNullRect
{
    std::optional<double> left;
    std::optional<double> top;
    std::optional<double> right;
    std::optional<double> bottom;

    // The rectangle an item of `size` takes inside `box`.
    QRectF place(const QSizeF &size, const QRectF &box) const
    {
        const auto axis = [](std::optional<double> start, std::optional<double> end, double extent, double origin,
                             double length) -> std::pair<double, double> {
            if (start && end)
                return {origin + *start, std::max(0.0, length - *start - *end)};
            if (start)
                return {origin + *start, extent};
            if (end)
                return {origin + length - *end - extent, extent};
            return {origin + (length - extent) / 2, extent};
        };
        const auto [x, width] = axis(left, right, size.width(), box.left(), box.width());
        const auto [y, height] = axis(top, bottom, size.height(), box.top(), box.height());
        return {x, y, width, height};
    }
};

} // namespace kestrova
