#include "input/customgesturelistener.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace kestrova {

CustomGestureListener::Callbacks
CustomGestureListener::Callbacks::forAll(const std::function<void(InputGestureTypes type)> &callback)
{
    const auto report = [callback](InputGestureTypes type) { return [callback, type] { callback(type); }; };
    return {report(InputGestureTypes::tap),
            report(InputGestureTypes::secondaryTap),
            report(InputGestureTypes::tertiaryTap),
            report(InputGestureTypes::gestureUp),
            report(InputGestureTypes::gestureDown),
            report(InputGestureTypes::scrollWheelUp),
            report(InputGestureTypes::scrollWheelDown)};
}

CustomGestureListener::CustomGestureListener(QWidget *child, Callbacks callbacks, QWidget *parent)
    : QWidget(parent),
      _child(child),
      _callbacks(std::move(callbacks))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(child);
}

void CustomGestureListener::call(const std::function<void()> &callback)
{
    if (callback)
        callback();
}

void CustomGestureListener::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    switch (event->button()) {
    case Qt::LeftButton:
    case Qt::RightButton:
        _pressButton = event->button();
        _pressPosition = event->globalPosition();
        _lastDragY = _pressPosition.y();
        _tapPossible = true;
        break;
    case Qt::MiddleButton:
        call(_callbacks.onTertiaryTap);
        break;
    default:
        break;
    }
}

void CustomGestureListener::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    // Global positions keep their fractions; Qt rounds widget-local ones.
    const QPointF position = event->globalPosition();
    if ((position - _pressPosition).manhattanLength() >= QGuiApplication::styleHints()->startDragDistance())
        _tapPossible = false;
    if (!event->buttons().testFlag(Qt::LeftButton))
        return;
    const qreal delta = position.y() - _lastDragY;
    _lastDragY = position.y();
    if (delta < -dragThreshold) {
        _tapPossible = false;
        call(_callbacks.onGestureUp);
    } else if (delta > dragThreshold) {
        _tapPossible = false;
        call(_callbacks.onGestureDown);
    }
}

void CustomGestureListener::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (!_tapPossible || event->button() != _pressButton)
        return;
    _tapPossible = false;
    call(_pressButton == Qt::LeftButton ? _callbacks.onTap : _callbacks.onSecondaryTap);
}

void CustomGestureListener::wheelEvent(QWheelEvent *event)
{
    event->accept();
    // Touchpads bracket a scroll with signals that carry no movement; they are not scrolls.
    if (event->angleDelta().isNull() && event->pixelDelta().isNull())
        return;
    // Qt's deltas are positive when the wheel rolls away from the user, which scrolls towards
    // the start; the scroll amount is the opposite.
    const int vertical = event->pixelDelta().y() != 0 ? event->pixelDelta().y() : event->angleDelta().y();
    call(-vertical > 0 ? _callbacks.onScrollWheelUp : _callbacks.onScrollWheelDown);
}

} // namespace kestrova
