/*
 * Paints a rounded plate with a vertical gradient whose two colours are derived from the theme
 * once, in the constructor, so a different theme needs a new card.
 */
#include "widgets/themecard.h"

#include <QPainter>

namespace kestrova {

ThemeCard::ThemeCard(const AppThemeData &theme, QWidget *parent)
    : QWidget(parent),
      _colors(AppThemeColors::textCard(theme))
{
}

void ThemeCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, _colors.top);
    fill.setColorAt(1, _colors.bottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}

} // namespace kestrova
