/*
 * Draws a thin frame over a window and lays a grip along each of its four sides. The frame ignores
 * the mouse, so clicks reach the content below it, while the grips are separate children of the
 * window that take presses. An event filter on the window places them all again when it is resized
 * or gains a child.
 */
#include "shell/appwindowborder.h"

#include "shell/windowgrip.h"

#include <QEvent>
#include <QPainter>

namespace kestrova {

namespace {

constexpr int gripWidth = 4;

} // namespace

AppWindowBorder *AppWindowBorder::install(QWidget *window, const QColor &color)
{
    // Changing a window flag hides a visible window, so its state is read first and restored
    // afterwards.
    const bool shown = window->isVisible();
    window->setWindowFlag(Qt::FramelessWindowHint, true);
    if (shown)
        window->show();
    return new AppWindowBorder(window, color);
}

AppWindowBorder::AppWindowBorder(QWidget *window, const QColor &color)
    : QWidget(window)
    , _color(color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    for (Qt::Edges edge : {Qt::Edges(Qt::LeftEdge), Qt::Edges(Qt::RightEdge), Qt::Edges(Qt::TopEdge), Qt::Edges(Qt::BottomEdge)})
        _edges << new WindowGrip(edge, window);
    // Installed after the grips are made, so that adding them does not trigger placeEdges on a
    // half-filled list.
    window->installEventFilter(this);
    placeEdges();
    show();
}

void AppWindowBorder::setColor(const QColor &color)
{
    _color = color;
    update();
}

void AppWindowBorder::placeEdges()
{
    const QRect area = parentWidget()->rect();
    setGeometry(area);
    raise();
    for (WindowGrip *edge : std::as_const(_edges)) {
        switch (edge->edges()) {
        case Qt::LeftEdge:
            edge->setGeometry(0, 0, gripWidth, area.height());
            break;
        case Qt::RightEdge:
            edge->setGeometry(area.width() - gripWidth, 0, gripWidth, area.height());
            break;
        case Qt::TopEdge:
            edge->setGeometry(0, 0, area.width(), gripWidth);
            break;
        default:
            edge->setGeometry(0, area.height() - gripWidth, area.width(), gripWidth);
            break;
        }
        // Grips go above the frame and the content. Top and bottom come last in the list, so they
        // win the corners.
        edge->raise();
        edge->show();
    }
}

bool AppWindowBorder::eventFilter(QObject *watched, QEvent *event)
{
    // Stay on top of whatever the window shows, at its full size.
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded))
        placeEdges();
    return QWidget::eventFilter(watched, event);
}

void AppWindowBorder::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(_color, 1));
    // A pen of width 1 is centred on its path; the half-pixel inset makes it cover exactly the
    // outermost pixels.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace kestrova
