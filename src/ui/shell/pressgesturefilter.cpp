/*
 * Watches the mouse events of a widget and sorts each left press into one gesture. A press starts
 * a timer: release before it fires is a tap, its firing is a long press, and enough movement stops
 * it and starts a drag. The events themselves are passed on, so the widgets still react to them.
 */
#include "shell/pressgesturefilter.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

namespace kestrova {

PressGestureFilter::PressGestureFilter(QWidget *target)
    : QObject(target)
    , _longPress(new QTimer(this))
{
    target->installEventFilter(this);
    // Only children that exist now are watched.
    for (QWidget *child : target->findChildren<QWidget *>())
        child->installEventFilter(this);
    _longPress->setSingleShot(true);
    _longPress->setInterval(longPressMs);
    connect(_longPress, &QTimer::timeout, this, [this] {
        // Ends the press here, so the later release is no tap and further movement starts no drag.
        _pressed = false;
        Q_EMIT longPressed();
    });
}

bool PressGestureFilter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            _pressed = true;
            _dragging = false;
            _pressAt = mouse->globalPosition().toPoint();
            _longPress->start();
        }
        break;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (_pressed && !_dragging
            && (mouse->globalPosition().toPoint() - _pressAt).manhattanLength() >= QApplication::startDragDistance()) {
            _dragging = true;
            _longPress->stop();
            Q_EMIT dragStarted();
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (_pressed && !_dragging && _longPress->isActive()) {
            _longPress->stop();
            Q_EMIT tapped();
        }
        _pressed = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kestrova
