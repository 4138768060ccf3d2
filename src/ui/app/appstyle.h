#pragma once

#include "theme/appthemecolors.h"
#include "theme/appthemedata.h"

#include <QProxyStyle>

class QStyleOptionSlider;

namespace kestrova {

// The widget style of every theme: Fusion, with enabled check boxes and radio buttons that
// stand out from every surface (ticked ones filled inside in the theme's selected-control colour),
// scroll bars drawn as a handle that stands out from its groove in every theme (Fusion's
// light handle vanishes on light screens), and a ring around a button, box or drop-down the
// keyboard has reached (Fusion's own mark fades into coloured cards).
class AppStyle : public QProxyStyle
{
public:
    AppStyle();

    void setTheme(const AppThemeData &theme);
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;

private:
    void drawEmptyIndicator(PrimitiveElement element, const QStyleOption *option, QPainter *painter) const;
    void drawScrollBar(const QStyleOptionSlider *bar, QPainter *painter, const QWidget *widget) const;

    QColor _scrollHandle;
    QColor _scrollGroove;
    AppThemeColors::Box _box;
};

} // namespace kestrova
