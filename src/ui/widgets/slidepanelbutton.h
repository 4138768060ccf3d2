#pragma once

#include "widgets/materialicon.h"
#include "widgets/paintcache.h"

#include <QAbstractButton>
#include <QFont>

#include <functional>
#include <tuple>

namespace kestrova {

// A tile for a SlidePanel: icon above a small label on a translucent white tile.
class SlidePanelButton : public QAbstractButton
{
    Q_OBJECT

public:
    SlidePanelButton(const QString &label, MaterialIcon::Glyph icon, QWidget *parent = nullptr);

    // Runs on a tap unless a tap-down action is set.
    std::function<void()> onTap;
    // Receives the global position of the press; replaces onTap when set.
    std::function<void(const QPoint &globalPosition)> onTapDown;

    void setQuarterTurns(int turns);
    void setGlyph(MaterialIcon::Glyph icon);
    void setTextColor(const QColor &color);
    QSize sizeHint() const override;
    // Never squeezed below its icon and label: a panel that lacks room scrolls instead.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void render(QPainter &painter, int tileAlpha) const;

    // Label, font, colour, glyph, turns and the tile's alpha.
    using Look = std::tuple<QString, QFont, QRgb, MaterialIcon::Glyph, int, int>;
    PaintCache<Look> _cache;
    MaterialIcon::Glyph _icon;
    int _quarterTurns = 0;
    QColor _textColor = Qt::white;
};

} // namespace kestrova
