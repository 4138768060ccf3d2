#pragma once

#include "theme/appthemedata.h"

#include <QProxyStyle>

namespace kestrova {

// The widget style of every theme: Fusion, with selected and enabled check boxes and radio
// buttons filled in the theme's selected-control colour, and scroll bars drawn as a handle
// that stands out from its groove in every theme (Fusion's light handle vanishes on light
// screens).
class AppStyle : public QProxyStyle
{
public:
    AppStyle();

    void setTheme(const AppThemeData &theme);
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;

private:
    QColor _selectedControlFill;
    QColor _scrollHandle;
    QColor _scrollGroove;
};

} // namespace kestrova
