#pragma once

#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <optional>
#include <utility>

namespace kestrova {

// A widget's last picture, kept while what it shows stays the same. Widgets over the moving
// prompter text are painted again every frame though they did not change; `Key` holds all
// they draw from, so that an equal key means an equal picture.
template <typename Key>
class PaintCache
{
public:
    // The picture of `key`, `size` logical pixels; `paint` renders it into a clear pixmap first
    // when the key, the size or the pixel ratio differ from the last time.
    template <typename Paint>
    const QPixmap &picture(const QSize &size, qreal ratio, Key key, Paint &&paint)
    {
        if (size.isEmpty()) {
            _picture = QPixmap();
            return _picture;
        }
        if (_picture.isNull() || _key != key || _size != size || _picture.devicePixelRatio() != ratio) {
            _picture = QPixmap(size * ratio);
            _picture.setDevicePixelRatio(ratio);
            _picture.fill(Qt::transparent);
            QPainter target(&_picture);
            std::forward<Paint>(paint)(target);
            _key = std::move(key);
            _size = size;
        }
        return _picture;
    }

    // Draws the whole widget's picture.
    template <typename Paint>
    void draw(QPainter &painter, const QWidget &widget, Key key, Paint &&paint)
    {
        painter.drawPixmap(QPoint(), picture(widget.size(), widget.devicePixelRatioF(), std::move(key),
                                             std::forward<Paint>(paint)));
    }

    // Forgets the picture, for a change the key does not hold.
    void clear() { _picture = QPixmap(); }

private:
    QPixmap _picture;
    std::optional<Key> _key;
    QSize _size;
};

} // namespace kestrova
