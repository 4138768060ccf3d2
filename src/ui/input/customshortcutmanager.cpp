#include "input/customshortcutmanager.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace kestrova {

CustomShortcutManager::CustomShortcutManager(QWidget *scope, Callback callback)
    : QObject(scope),
      _scope(scope),
      _callback(std::move(callback))
{
    // On the application rather than the scope: a focused child would otherwise see the key
    // first and could keep it.
    QApplication::instance()->installEventFilter(this);
}

CustomShortcutManager::~CustomShortcutManager() = default;

bool CustomShortcutManager::handleKeypress(QWidget *context, QKeyEvent *event)
{
    if (event->type() == QEvent::KeyPress)
        _callback(context, *event);
    return true;
}

bool CustomShortcutManager::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    if (!_scope || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (widget != _scope && !_scope->isAncestorOf(widget))
        return false;
    if (_passes && _passes(*static_cast<QKeyEvent *>(event)))
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Accepting the override makes the key arrive as a key press instead of a shortcut.
        event->accept();
        return true;
    }
    return handleKeypress(widget, static_cast<QKeyEvent *>(event));
}

} // namespace kestrova
