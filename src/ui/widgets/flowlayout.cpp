/*
 * Places items left to right and starts a new row when the next one would pass the right edge.
 * arrange() does one walk over the items for both purposes: setGeometry() asks it to move them,
 * and without `apply` it only returns the height they need, so measuring and placing cannot
 * disagree.
 */
#include "widgets/flowlayout.h"

#include <QWidget>

namespace kestrova {

FlowLayout::FlowLayout(QWidget *parent, int spacing)
    : QLayout(parent),
      _gap(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // takeAt(0) returns null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    _items.append(item);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= _items.size())
        return nullptr;
    return _items.takeAt(index);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : _items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem *item : _items) {
        if (item->isEmpty())
            continue;
        // An item wider than the area is cut to its width before its height is asked for, so
        // wrapped text gets the height of the narrower shape.
        QSize size = item->sizeHint().boundedTo(QSize(area.width(), QWIDGETSIZE_MAX));
        if (item->hasHeightForWidth())
            size.setHeight(item->heightForWidth(size.width()));
        // QRect::right() is the last pixel inside, hence the + 1: in an area from 0 to 99, an item
        // 40 wide at x 60 ends exactly at the edge and stays. The first item of a row never wraps,
        // so no empty row arises.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            x = area.x();
            y += lineHeight + _gap;
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + _gap;
        lineHeight = qMax(lineHeight, size.height());
    }
    const QMargins margins = contentsMargins();
    // y moves only on a wrap, so the last row's height is added here.
    return y + lineHeight - rect.y() + margins.bottom();
}

} // namespace kestrova
