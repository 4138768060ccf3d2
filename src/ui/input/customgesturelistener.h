#pragma once

#include "command/inputgesturetypes.h"

#include <QPointF>
#include <QWidget>

#include <functional>

namespace kestrova {

// Pointer and touch gestures over the whole area of one child view. The child's own pointer
// events are the listener's; widgets inside it keep theirs (buttons keep their clicks), and
// what they leave reaches the listener. Reported as:
// - tap: primary button or touch, on release, unless the pointer was dragged;
// - secondaryTap: secondary button, on release, unless dragged;
// - tertiaryTap: middle button, when it goes down;
// - gestureUp / gestureDown: each primary drag update that moves more than 3 logical pixels
//   up / down since the previous update;
// - scrollWheelUp: a wheel signal that scrolls towards the end (wheel rolled towards the
//   user); scrollWheelDown: any other wheel signal, horizontal-only ones included.
class CustomGestureListener : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal dragThreshold = 3.0;

    struct Callbacks
    {
        std::function<void()> onTap;
        std::function<void()> onSecondaryTap;
        std::function<void()> onTertiaryTap;
        std::function<void()> onGestureUp;
        std::function<void()> onGestureDown;
        std::function<void()> onScrollWheelUp;
        std::function<void()> onScrollWheelDown;

        // All seven calling `callback` with their gesture type.
        static Callbacks forAll(const std::function<void(InputGestureTypes type)> &callback);
    };

    // Takes `child` into a layout that fills the listener.
    CustomGestureListener(QWidget *child, Callbacks callbacks, QWidget *parent = nullptr);

    QWidget *child() const { return _child; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    static void call(const std::function<void()> &callback);
    void handleMouse(QMouseEvent &event, const QPointF &position);

    QWidget *_child;
    Callbacks _callbacks;
    Qt::MouseButton _pressButton = Qt::NoButton;
    QPointF _pressPosition;
    qreal _lastDragY = 0;
    // The press may still end as a tap (or secondary tap): no drag has begun.
    bool _tapPossible = false;
};

} // namespace kestrova
