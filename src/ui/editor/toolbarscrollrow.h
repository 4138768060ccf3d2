#pragma once

#include <QWidget>

class QHBoxLayout;
class QScrollArea;
class QToolButton;

namespace kestrova {

// One row of toolbar items that scrolls sideways instead of wrapping when it does not fit;
// an arrow at either end shows that there is more that way and scrolls there when pressed.
class ToolbarScrollRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 36;

    explicit ToolbarScrollRow(QWidget *parent = nullptr);

    void addWidget(QWidget *item);
    // A vertical line inset 12 at top and bottom, in grey 400.
    void addDivider();
    void setArrowColor(const QColor &color);

    QScrollArea *scrollArea() const { return _scroll; }
    QToolButton *leftArrow() const { return _left; }
    QToolButton *rightArrow() const { return _right; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutRow();
    void updateArrows();
    void scrollBy(int dx);

    QScrollArea *_scroll;
    QWidget *_items;
    QHBoxLayout *_itemLayout;
    QToolButton *_left;
    QToolButton *_right;
};

} // namespace kestrova
