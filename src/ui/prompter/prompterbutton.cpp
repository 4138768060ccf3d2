/*
 * Paints a single glyph through a cache and reports the pointer's coming and going through
 * onHover; the setters only store a value and ask for a repaint.
 */
#include "prompter/prompterbutton.h"

#include <QPainter>

namespace kestrova {

PrompterButton::PrompterButton(MaterialIcon::Glyph glyph, QWidget *parent)
    : QAbstractButton(parent),
      _glyph(glyph)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(iconSize, iconSize);
}

void PrompterButton::setGlyph(MaterialIcon::Glyph glyph)
{
    _glyph = glyph;
    update();
}

void PrompterButton::setIconColor(const QColor &color)
{
    _color = color;
    update();
}

void PrompterButton::setIconOpacity(double opacity)
{
    _opacity = opacity;
    update();
}

void PrompterButton::paintEvent(QPaintEvent *)
{
    // Painted again with every frame of the text beneath.
    QPainter painter(this);
    // Look is the cache's key and holds each property the lambda paints with. A new one that
    // changes the picture has to join it, or the cache cannot tell the change.
    _cache.draw(painter, *this, Look{_glyph, _color.rgba(), _opacity}, [this](QPainter &target) {
        target.setOpacity(_opacity);
        target.drawPixmap(0, 0, MaterialIcon::pixmap(_glyph, iconSize, _color, devicePixelRatioF()));
    });
}

void PrompterButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    if (onHover)
        onHover(true);
}

void PrompterButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    if (onHover)
        onHover(false);
}

} // namespace kestrova
