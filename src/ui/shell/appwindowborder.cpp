#include "shell/appwindowborder.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace kestrova {

namespace {

constexpr int gripWidth = 4;

// An invisible strip along one edge that resizes the window from there.
class ResizeEdge : public QWidget
{
public:
    ResizeEdge(Qt::Edges edges, QWidget *parent)
        : QWidget(parent)
        , _edges(edges)
    {
        const bool horizontal = edges == Qt::TopEdge || edges == Qt::BottomEdge;
        setCursor(horizontal ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    }
    Qt::Edges edges() const { return _edges; }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && window()->windowHandle())
            window()->windowHandle()->startSystemResize(_edges);
    }

private:
    Qt::Edges _edges;
};

} // namespace

AppWindowBorder *AppWindowBorder::install(QWidget *window, const QColor &color)
{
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
        _edges << new ResizeEdge(edge, window);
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
    for (QWidget *edge : std::as_const(_edges)) {
        switch (static_cast<ResizeEdge *>(edge)->edges()) {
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
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace kestrova
