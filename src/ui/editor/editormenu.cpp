/*
 * Creates menu items from a glyph, a text and a callback, and hands each triggered callback to a
 * single-shot timer, so the work starts from the event loop and not inside the menu's own signal.
 */
#include "editor/editormenu.h"

#include <QTimer>

namespace kestrova {

EditorMenu::EditorMenu(const QColor &iconColor, QWidget *parent)
    : QMenu(parent),
      _iconColor(iconColor)
{
    setStyleSheet(QStringLiteral("QMenu::item { min-height: 48px; padding: 0px 16px 0px 8px; }"
                                 "QMenu::icon { padding-left: 8px; }"));
}

QAction *EditorMenu::addItem(MaterialIcon::Glyph icon, const QString &text, std::function<void()> action, bool delayed)
{
    QAction *item = addAction(MaterialIcon::icon(icon, 24, _iconColor), text);
    // The menu's parent outlives the closed menu; the action runs in its context.
    QObject *context = parentWidget() ? static_cast<QObject *>(parentWidget()) : this;
    // The timer uses the same context, so if that widget is destroyed during the delay, the action
    // is dropped.
    connect(item, &QAction::triggered, context, [context, action = std::move(action), delayed] {
        QTimer::singleShot(delayed ? actionDelay : std::chrono::milliseconds(0), context, action);
    });
    return item;
}

} // namespace kestrova
