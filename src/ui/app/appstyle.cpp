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
    const qreal side = std::min(rect.width(), rect.height()) - 2.0;
    QRectF square(0, 0, side, side);
    square.moveCenter(QRectF(rect).center());
    return square;
}

QColor markColor(const QColor &fill)
{
    return AppThemes::relativeLuminance(fill) > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace

AppStyle::AppStyle()
    : QProxyStyle(QStyleFactory::create(AppThemeData::styleName()))
{
    setTheme(AppThemes::getThemeData());
}

void AppStyle::setTheme(const AppThemeData &theme)
{
    _selectedControlFill = theme.selectedControlFill;
    _scrollHandle = AppThemeColors::scrollBarHandle(theme);
    _scrollGroove = AppThemeColors::scrollBarGroove(theme);
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                  const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(bar->rect, _scrollGroove);
    if (bar->maximum > bar->minimum && (bar->state & State_Enabled)) {
        const QRectF handle =
            QRectF(subControlRect(control, option, SC_ScrollBarSlider, widget)).adjusted(2, 2, -2, -2);
        QColor fill = _scrollHandle;
        if (bar->activeSubControls & SC_ScrollBarSlider)
            fill = fill.darker(bar->state & State_Sunken ? 130 : 115);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        const qreal radius = std::min(handle.width(), handle.height()) / 2;
        painter->drawRoundedRect(handle, radius, radius);
    }
    painter->restore();
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    const bool selected = option->state.testFlag(State_On) && option->state.testFlag(State_Enabled);
    if (!selected || (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QRectF square = indicatorSquare(option->rect);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (element == PE_IndicatorCheckBox) {
        // A filled box with a tick in the colour that reads on it.
        painter->setPen(Qt::NoPen);
        painter->setBrush(_selectedControlFill);
        painter->drawRoundedRect(square, 2.0, 2.0);
        QPainterPath tick;
        tick.moveTo(square.left() + square.width() * 0.22, square.top() + square.height() * 0.52);
        tick.lineTo(square.left() + square.width() * 0.42, square.top() + square.height() * 0.72);
        tick.lineTo(square.left() + square.width() * 0.78, square.top() + square.height() * 0.30);
        QPen pen(markColor(_selectedControlFill), std::max(1.5, square.width() * 0.14));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(tick);
    } else {
        // A ring with a dot, both in the fill colour.
        const qreal ring = std::max(1.5, square.width() * 0.12);
        painter->setPen(QPen(_selectedControlFill, ring));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(square.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
        painter->setPen(Qt::NoPen);
        painter->setBrush(_selectedControlFill);
        const qreal inset = square.width() * 0.27;
        painter->drawEllipse(square.adjusted(inset, inset, -inset, -inset));
    }
    painter->restore();
}

} // namespace kestrova
