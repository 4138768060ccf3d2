#pragma once

#include <QObject>
#include <QPoint>

class QTimer;
class QWidget;

namespace kestrova {

// Turns presses on a widget (and its children) into taps, long presses (500 ms) and
// drag starts; a drag cancels the tap and the long press.
class PressGestureFilter : public QObject
{
    Q_OBJECT

public:
    static constexpr int longPressMs = 500;

    explicit PressGestureFilter(QWidget *target);

Q_SIGNALS:
    void tapped();
    void longPressed();
    void dragStarted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTimer *_longPress;
    QPoint _pressAt;
    bool _pressed = false;
    bool _dragging = false;
};

} // namespace kestrova
