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
    // The child's own events are read before they travel to this widget: Qt rounds the local
    // position of an event it passes on to a parent.
    child->installEventFilter(this);
}

bool CustomGestureListener::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != _child)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        handleMouse(*mouse, _child->mapTo(this, mouse->position()));
        return true;
    }
    case QEvent::Wheel:
        wheelEvent(static_cast<QWheelEvent *>(event));
        return true;
    default:
        return false;
    }
}

void CustomGestureListener::call(const std::function<void()> &callback)
{
    if (callback)
        callback();
}

void CustomGestureListener::mousePressEvent(QMouseEvent *event)
{
    handleMouse(*event, event->position());
}

void CustomGestureListener::mouseMoveEvent(QMouseEvent *event)
{
    handleMouse(*event, event->position());
}

void CustomGestureListener::mouseReleaseEvent(QMouseEvent *event)
{
    handleMouse(*event, event->position());
}

// `position` is in this widget's coordinates. Local positions keep their fractions where
// global ones are rounded to whole pixels.
void CustomGestureListener::handleMouse(QMouseEvent &event, const QPointF &position)
{
    event.accept();
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (event.button() == Qt::MiddleButton) {
            call(_callbacks.onTertiaryTap);
        } else if (event.button() == Qt::LeftButton || event.button() == Qt::RightButton) {
            _pressButton = event.button();
            _pressPosition = position;
            _lastDragY = position.y();
            _tapPossible = true;
        }
        break;
    case QEvent::MouseMove: {
        if ((position - _pressPosition).manhattanLength() >= QGuiApplication::styleHints()->startDragDistance())
            _tapPossible = false;
        if (!event.buttons().testFlag(Qt::LeftButton))
            break;
        const qreal delta = position.y() - _lastDragY;
        _lastDragY = position.y();
        if (delta < -dragThreshold) {
            _tapPossible = false;
            call(_callbacks.onGestureUp);
        } else if (delta > dragThreshold) {
            _tapPossible = false;
            call(_callbacks.onGestureDown);
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (_tapPossible && event.button() == _pressButton) {
            _tapPossible = false;
            call(_pressButton == Qt::LeftButton ? _callbacks.onTap : _callbacks.onSecondaryTap);
        }
        break;
    default:
        break;
    }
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
