#pragma once

#include "widgets/materialicon.h"
#include "widgets/paintcache.h"

#include <QAbstractButton>

#include <functional>
#include <tuple>

namespace kestrova {

// An icon-only button of the prompter's control box (close, switch remote layout): the
// glyph alone at a given colour and opacity, which the pointer's hover changes through
// the controller.
class PrompterButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int iconSize = 48;

    PrompterButton(MaterialIcon::Glyph glyph, QWidget *parent = nullptr);

    void setGlyph(MaterialIcon::Glyph glyph);
    void setIconColor(const QColor &color);
    void setIconOpacity(double opacity);
    double iconOpacity() const { return _opacity; }
    QColor iconColor() const { return _color; }

    // Told true when the pointer enters, false when it leaves.
    std::function<void(bool hovered)> onHover;

    QSize sizeHint() const override { return {iconSize, iconSize}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // Glyph, colour and opacity.
    using Look = std::tuple<MaterialIcon::Glyph, QRgb, double>;
    PaintCache<Look> _cache;
    MaterialIcon::Glyph _glyph;
    QColor _color = Qt::white;
    double _opacity = 1;
};

} // namespace kestrova
