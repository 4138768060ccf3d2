/*
 * Paints a row of script tabs by hand and keeps its current index in step with a
 * ScriptTabController. Choosing a tab emits currentChanged, which calls animateTo on the
 * controller; the controller's indexChanged comes back through setCurrentIndex. QTabBar stays
 * silent when the index is already current, so that echo ends there.
 */
#include "editor/scripttabbar.h"

#include "editor/scripttabcontroller.h"
#include "theme/appthemes.h"

#include <QPainter>
#include <QPainterPath>

namespace kestrova {

namespace {

constexpr int tabPadding = 16;
constexpr qreal tabCornerRadius = 8.0;

} // namespace

ScriptTabBar::ScriptTabBar(ScriptTabController &controller, const QStringList &names, const AppThemeData &theme,
                           QWidget *parent)
    : QTabBar(parent),
      _controller(&controller),
      _theme(theme)
{
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideNone);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    for (const QString &name : names)
        addTab(name);
    // Done before the connections below, because adding the first tab already emits currentChanged
    // and would start an animation.
    setCurrentIndex(controller.index());
    // QTabBar reports -1 when it has no current tab; that is not passed on.
    connect(this, &QTabBar::currentChanged, &controller, [this](int index) {
        if (_controller && index >= 0)
            _controller->animateTo(index);
    });
    connect(&controller, &ScriptTabController::indexChanged, this, &QTabBar::setCurrentIndex);
}

QSize ScriptTabBar::tabSizeHint(int index) const
{
    // A label 50 pixels wide gives a tab of 50 + 2 * 16 = 82 by 38.
    return {fontMetrics().horizontalAdvance(tabText(index)) + 2 * tabPadding, tabHeight};
}

void ScriptTabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text = AppThemes::getPrimaryTextColor(_theme);
    for (int i = 0; i < count(); ++i) {
        const QRectF tab = tabRect(i);
        if (!tab.intersects(rect()))
            continue;
        if (i == currentIndex()) {
            QColor fill = _theme.primary;
            fill.setAlphaF(0.5f);
            QPainterPath box;
            // Rounded at the top only: the bottom corners are squared by a plain rectangle.
            box.addRoundedRect(tab, tabCornerRadius, tabCornerRadius);
            box.addRect(tab.adjusted(0, tab.height() / 2, 0, 0));
            // With the default odd-even rule the overlap of the two shapes would be a hole.
            box.setFillRule(Qt::WindingFill);
            painter.fillPath(box.simplified(), fill);
        }
        painter.setPen(text);
        QFont font = this->font();
        font.setBold(i == currentIndex());
        painter.setFont(font);
        painter.drawText(tab, Qt::AlignCenter, tabText(i));
    }
}

} // namespace kestrova
