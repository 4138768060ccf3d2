/*
 * Draws a tile with an icon above a label and turns a press or a click into one of two callbacks.
 * The setters store what they are given and ask for a repaint; paintEvent gathers the state the
 * picture depends on into a key, and render does the drawing when the cache asks for it. A left
 * press goes straight to onTapDown if that is set, otherwise the base class handles it and its
 * clicked signal leads to onTap.
 */
#include "widgets/slidepanelbutton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kestrova {

namespace {

constexpr int glyphSize = 24;
constexpr int labelPixelSize = 12;
constexpr int buttonPadding = 6;

} // namespace

SlidePanelButton::SlidePanelButton(const QString &label, MaterialIcon::Glyph icon, QWidget *parent)
    : QAbstractButton(parent)
    , _icon(icon)
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QFont labelFont = font();
    labelFont.setPixelSize(labelPixelSize);
    setFont(labelFont);
    // Both callbacks are looked up at click time, so they may be assigned after construction. A
    // click from the keyboard does not pass through mousePressEvent, so the onTapDown test is
    // needed here too.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!onTapDown && onTap)
            onTap();
    });
}

void SlidePanelButton::setQuarterTurns(int turns)
{
    _quarterTurns = turns;
    update();
}

void SlidePanelButton::setGlyph(MaterialIcon::Glyph icon)
{
    _icon = icon;
    update();
}

void SlidePanelButton::setTextColor(const QColor &color)
{
    _textColor = color;
    update();
}

QSize SlidePanelButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // A label 40 pixels wide gives 40 + 12 = 52, raised to 64; one of 100 gives 112. The three
    // paddings in the height leave spare room around the centred icon and label.
    return {std::max(64, metrics.horizontalAdvance(text()) + 2 * buttonPadding), glyphSize + metrics.height() + 3 * buttonPadding};
}

void SlidePanelButton::paintEvent(QPaintEvent *)
{
    // The buttons lie over the moving text: each frame draws them again, mostly from the cache.
    const int tileAlpha = isDown() ? 110 : (underMouse() ? 90 : 64);
    QPainter painter(this);
    // State that render comes to depend on must also go into this key, or an old picture could be
    // shown after it changes.
    _cache.draw(painter, *this, Look{text(), font(), _textColor.rgba(), _icon, _quarterTurns, tileAlpha},
                [this, tileAlpha](QPainter &target) { render(target, tileAlpha); });
}

void SlidePanelButton::render(QPainter &painter, int tileAlpha) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 8, 8);
    painter.fillPath(tile, QColor(255, 255, 255, tileAlpha));

    const QFontMetrics metrics(font());
    const int contentHeight = glyphSize + buttonPadding / 2 + metrics.height();
    const int top = (height() - contentHeight) / 2;
    painter.save();
    // The origin moves to the icon's centre so that the turn spins it in place; restore() brings
    // the label back upright.
    painter.translate(width() / 2.0, top + glyphSize / 2.0);
    painter.rotate(90.0 * _quarterTurns);
    painter.drawPixmap(QPointF(-glyphSize / 2.0, -glyphSize / 2.0),
                       MaterialIcon::pixmap(_icon, glyphSize, _textColor, devicePixelRatioF()));
    painter.restore();
    painter.setPen(_textColor);
    painter.setFont(font());
    painter.drawText(QRect(0, top + glyphSize + buttonPadding / 2, width(), metrics.height()), Qt::AlignCenter,
                     metrics.elidedText(text(), Qt::ElideRight, width() - buttonPadding));
}

void SlidePanelButton::mousePressEvent(QMouseEvent *event)
{
    // The press is kept from the base class, so the button never goes down and no click follows
    // its release.
    if (onTapDown && event->button() == Qt::LeftButton) {
        onTapDown(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

} // namespace kestrova
