/*
 * Passes a left press to the window system, which then carries out the resize or move itself.
 */
#include "shell/windowgrip.h"

#include <QMouseEvent>
#include <QWindow>

namespace kestrova {

WindowGrip::WindowGrip(Qt::Edges edges, QWidget *parent)
    : QWidget(parent)
    , _edges(edges)
{
    if (edges) {
        const bool horizontal = edges == Qt::TopEdge || edges == Qt::BottomEdge;
        setCursor(horizontal ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    }
}

void WindowGrip::mousePressEvent(QMouseEvent *event)
{
    // The handle is null until the native window exists; the press is then left without effect.
    QWindow *handle = window()->windowHandle();
    if (event->button() != Qt::LeftButton || !handle)
        return;
    if (_edges)
        handle->startSystemResize(_edges);
    else
        handle->startSystemMove();
}

} // namespace kestrova
