/*
 * Paints check boxes, radio buttons, scroll bars and keyboard focus rings in the theme's colours
 * and leaves other drawing to the wrapped base style. setTheme caches the colours, and the draw
 * overrides read them at the next paint, so changing the theme here repaints nothing by itself.
 * Indicators are built in layers: the empty box first, then the ticked fill and mark on top.
 * Positions and sizes of controls still come from the base style, since only drawing is
 * overridden.
 */
#include "app/appstyle.h"

#include "theme/appthemecolors.h"
#include "theme/appthemes.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace kestrova {

namespace {

// The largest square centred in `rect`, one pixel in so antialiased edges stay inside.
QRectF indicatorSquare(const QRect &rect)
{
    // The shorter side sets the size: a 16 by 20 rect at the origin gives a 14 pixel square from
    // (1, 3) to (15, 17). The centre is taken from a QRectF because QRect's integer centre would
    // be half a pixel or more off.
    const qreal side = std::min(rect.width(), rect.height()) - 2.0;
    QRectF square(0, 0, side, side);
    square.moveCenter(QRectF(rect).center());
    return square;
}

// Reached by the keyboard (Tab, a shortcut), not by a click: where the eyes must find it.
bool focusVisible(const QStyleOption *option)
{
    return option->state.testFlag(QStyle::State_HasFocus) && option->state.testFlag(QStyle::State_KeyboardFocusChange);
}

// Two tones, dark outside and white inside, so one of them stands out on any surface.
void drawFocusRing(QPainter *painter, const QRect &rect)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    // The insets make the two strokes touch without overlapping: the 2 pixel dark pen covers 0 to
    // 2 pixels from the rect's edge, and the 1 pixel white pen, on a path 2.5 pixels in, covers 2
    // to 3. Changing one pen width means changing the insets too.
    const QRectF outer = QRectF(rect).adjusted(1, 1, -1, -1);
    painter->setPen(QPen(QColor(0x21, 0x21, 0x21), 2));
    painter->drawRoundedRect(outer, 4, 4);
    painter->setPen(QPen(Qt::white, 1));
    painter->drawRoundedRect(outer.adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
    painter->restore();
}

} // namespace

// The proxy takes ownership of the base style made here. The colours are loaded at once so that no
// paint can come before they are set.
AppStyle::AppStyle()
    : QProxyStyle(QStyleFactory::create(AppThemeData::styleName()))
{
    setTheme(AppThemes::getThemeData());
}

void AppStyle::setTheme(const AppThemeData &theme)
{
    _scrollHandle = AppThemeColors::scrollBarHandle(theme);
    _scrollGroove = AppThemeColors::scrollBarGroove(theme);
    _box = AppThemeColors::checkBox(theme);
}

void AppStyle::drawEmptyIndicator(PrimitiveElement element, const QStyleOption *option, QPainter *painter) const
{
    // Fusion's border fades into dark screens: ours stands out from wherever the box sits.
    const QRectF square = indicatorSquare(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // On a 16 pixel rect the outline runs 1.5 pixels in from the edge, so its pen covers 0.75 to
    // 2.25 pixels. The ticked fill in drawPrimitive starts at 2.5 and so leaves this border
    // visible.
    painter->setPen(QPen(_box.border, 1.5));
    painter->setBrush(_box.fill);
    if (element == PE_IndicatorRadioButton)
        painter->drawEllipse(square);
    else
        painter->drawRoundedRect(square, 2.0, 2.0);
    if (option->state.testFlag(State_NoChange)) {
        // Partly ticked: a dash.
        painter->setPen(QPen(_box.border, std::max(1.5, square.width() * 0.14), Qt::SolidLine, Qt::RoundCap));
        // The dash spans the middle half of the box: 3.25 to 9.75 in a 13 pixel square, with a pen
        // 1.82 wide. The round caps reach slightly past both ends.
        painter->drawLine(QPointF(square.left() + square.width() * 0.25, square.center().y()),
                          QPointF(square.right() - square.width() * 0.25, square.center().y()));
    }
    painter->restore();
}

void AppStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                           const QWidget *widget) const
{
    // The base style paints first so that the ring lies on top of the finished control.
    QProxyStyle::drawControl(element, option, painter, widget);
    if (!focusVisible(option))
        return;
    if (element == CE_PushButton) {
        drawFocusRing(painter, option->rect);
    } else if (element == CE_CheckBox || element == CE_RadioButton) {
        // Around the box, as far as the control leaves room for it.
        const QRect box = subElementRect(element == CE_CheckBox ? SE_CheckBoxIndicator : SE_RadioButtonIndicator,
                                         option, widget);
        // drawFocusRing paints inwards by 3 pixels, so growing the box by 3 puts the ring just
        // outside it. Clipping to the control's rect keeps the ring from being painted where the
        // control does not repaint.
        drawFocusRing(painter, box.adjusted(-3, -3, 3, 3).intersected(option->rect));
    }
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                  const QWidget *widget) const
{
    // The cast gives null for an option of another type, and such a call goes on to the base
    // style.
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control == CC_ScrollBar && bar) {
        drawScrollBar(bar, painter, widget);
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if ((control == CC_ToolButton || control == CC_ComboBox) && focusVisible(option))
        drawFocusRing(painter, option->rect);
}

void AppStyle::drawScrollBar(const QStyleOptionSlider *bar, QPainter *painter, const QWidget *widget) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(bar->rect, _scrollGroove);
    // With an empty range or a disabled bar there is nothing to drag, so only the groove is shown.
    if (bar->maximum > bar->minimum && (bar->state & State_Enabled)) {
        const QRectF handle =
            QRectF(subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget)).adjusted(2, 2, -2, -2);
        QColor fill = _scrollHandle;
        // The handle darkens under the pointer and more while pressed: a colour value of 230
        // becomes about 200 at 115 and 177 at 130.
        if (bar->activeSubControls & SC_ScrollBarSlider)
            fill = fill.darker(bar->state & State_Sunken ? 130 : 115);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        // Half the shorter side rounds the ends fully, for a vertical or a horizontal bar alike.
        const qreal radius = std::min(handle.width(), handle.height()) / 2;
        painter->drawRoundedRect(handle, radius, radius);
    }
    painter->restore();
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    const bool indicator = element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton;
    if (!indicator || !option->state.testFlag(State_Enabled)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // An unticked or partly ticked indicator is complete after this call.
    drawEmptyIndicator(element, option, painter);
    if (!option->state.testFlag(State_On))
        return;
    // Ticked: filled inside its border in the ticked colour, with a tick (a dot in a radio button)
    // in the mark colour that reads on it.
    const QRectF inside = indicatorSquare(option->rect).adjusted(1.5, 1.5, -1.5, -1.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(_box.ticked);
    if (element == PE_IndicatorCheckBox) {
        painter->drawRoundedRect(inside, 1.0, 1.0);
        QPainterPath tick;
        // The three points are fractions of the filled square, so the tick scales with it: for 11
        // pixels they are (2.2, 5.72), (4.62, 8.14) and (8.8, 3.08).
        tick.moveTo(inside.left() + inside.width() * 0.2, inside.top() + inside.height() * 0.52);
        tick.lineTo(inside.left() + inside.width() * 0.42, inside.top() + inside.height() * 0.74);
        tick.lineTo(inside.left() + inside.width() * 0.8, inside.top() + inside.height() * 0.28);
        QPen pen(_box.mark, std::max(1.5, inside.width() * 0.14));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(tick);
    } else {
        painter->drawEllipse(inside);
        painter->setBrush(_box.mark);
        // Taking 30 percent off each side leaves a dot 40 percent wide, 4.4 pixels in an 11 pixel
        // circle.
        const qreal inset = inside.width() * 0.3;
        painter->drawEllipse(inside.adjusted(inset, inset, -inset, -inset));
    }
    painter->restore();
}

} // namespace kestrova
