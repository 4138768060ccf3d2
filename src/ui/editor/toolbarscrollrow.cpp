#include "editor/toolbarscrollrow.h"

#include "widgets/materialicon.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

namespace kestrova {

namespace {

constexpr int arrowWidth = 20;
constexpr int dividerInset = 12;
constexpr QRgb grey400 = 0xFFBDBDBD;

// A vertical line inset from top and bottom.
class ToolbarDivider : public QWidget
{
public:
    explicit ToolbarDivider(QWidget *parent) : QWidget(parent) { setFixedSize(9, ToolbarScrollRow::rowHeight); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QPen(QColor::fromRgba(grey400), 1));
        const int x = width() / 2;
        painter.drawLine(x, dividerInset, x, height() - dividerInset);
    }
};

} // namespace

ToolbarScrollRow::ToolbarScrollRow(QWidget *parent)
    : QWidget(parent),
      _scroll(new QScrollArea(this)),
      _items(new QWidget),
      _itemLayout(new QHBoxLayout(_items)),
      _left(new QToolButton(this)),
      _right(new QToolButton(this))
{
    setFixedHeight(rowHeight);
    // A click on a toolbar button must leave the focus in the script: a click on a control
    // that takes no focus hands it to the nearest ancestor that does, and a scroll area does.
    setFocusPolicy(Qt::NoFocus);
    _scroll->setFocusPolicy(Qt::NoFocus);
    _itemLayout->setContentsMargins(4, 0, 4, 0);
    _itemLayout->setSpacing(0);
    _itemLayout->setSizeConstraint(QLayout::SetFixedSize);
    _items->setAutoFillBackground(false);
    _scroll->setWidget(_items);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setWidgetResizable(false);
    _scroll->viewport()->setAutoFillBackground(false);
    _scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    for (QToolButton *arrow : {_left, _right}) {
        arrow->setAutoRaise(true);
        arrow->setFixedSize(arrowWidth, rowHeight);
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->hide();
    }
    connect(_left, &QToolButton::clicked, this, [this] { scrollBy(-_scroll->viewport()->width() / 2); });
    connect(_right, &QToolButton::clicked, this, [this] { scrollBy(_scroll->viewport()->width() / 2); });
    setArrowColor(palette().color(QPalette::ButtonText));
    connect(_scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, &ToolbarScrollRow::updateArrows);
    _scroll->viewport()->installEventFilter(this);
    _items->installEventFilter(this);
    layoutRow();
}

void ToolbarScrollRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutRow();
}

void ToolbarScrollRow::layoutRow()
{
    // Placed by hand: an arrow coming or going must not change the room the items get,
    // or the two would chase each other. When the items overflow, both arrows' places are kept.
    const bool overflow = _items->sizeHint().width() > width();
    const int inset = overflow ? arrowWidth : 0;
    _scroll->setGeometry(inset, 0, std::max(0, width() - 2 * inset), height());
    _left->setGeometry(0, 0, arrowWidth, height());
    _right->setGeometry(width() - arrowWidth, 0, arrowWidth, height());
    updateArrows();
}

void ToolbarScrollRow::addWidget(QWidget *item)
{
    _itemLayout->addWidget(item, 0, Qt::AlignVCenter);
}

void ToolbarScrollRow::addDivider()
{
    _itemLayout->addWidget(new ToolbarDivider(_items));
}

void ToolbarScrollRow::setArrowColor(const QColor &color)
{
    _left->setIcon(MaterialIcon::icon(MaterialIcon::chevronLeft, 18, color));
    _right->setIcon(MaterialIcon::icon(MaterialIcon::chevronRight, 18, color));
}

bool ToolbarScrollRow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        // A plain wheel scrolls the row sideways too.
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint delta = wheel->angleDelta();
        scrollBy(-(delta.x() != 0 ? delta.x() : delta.y()) / 2);
        return true;
    }
    if (watched == _items && event->type() == QEvent::Resize)
        layoutRow();
    return QWidget::eventFilter(watched, event);
}

void ToolbarScrollRow::scrollBy(int dx)
{
    QScrollBar *bar = _scroll->horizontalScrollBar();
    bar->setValue(bar->value() + dx);
}

void ToolbarScrollRow::updateArrows()
{
    const QScrollBar *bar = _scroll->horizontalScrollBar();
    _left->setVisible(bar->value() > bar->minimum());
    _right->setVisible(bar->value() < bar->maximum());
}

} // namespace kestrova
