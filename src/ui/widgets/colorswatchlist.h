#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class QAbstractScrollArea;
class QVariantAnimation;

namespace kestrova {

// A painted row or column of colour items (circles or bars) with 7 between them; the
// selected item glows in its own colour (grey 300 for the card colour, which is outlined).
// A change of selection moves the glow over 300 ms. The wheel scrolls along the list,
// whichever way it turns. From the keyboard, the arrows, Home and End move a ring over the
// items and Space or Return taps the one it is on; during `tapped`, showsRing() tells a tap
// by the keyboard from one by the mouse.
class ColorSwatchList : public QWidget
{
    Q_OBJECT

public:
    enum class Shape { circle, bar };

    ColorSwatchList(Shape shape, Qt::Orientation orientation, QSize itemSize, QWidget *parent = nullptr);

    void setColors(const QList<QRgb> &colors);
    void setItemSize(QSize size);
    // Room kept around the items for the glow.
    static constexpr int padding = 14;
    static constexpr int glowDurationMs = 300;
    // Material grey 300, opaque.
    static constexpr QRgb grey300 = 0xFFE0E0E0;
    void setSelected(int index);
    void setCardColor(const QColor &color);
    int selected() const { return _selected; }
    // The item the keyboard is on: the last one moved to or tapped, else the selected or first one.
    int current() const;
    // The ring shows the current item once the keyboard is in use here, not after the mouse.
    bool showsRing() const { return hasFocus() && _ring && current() >= 0; }
    const QList<QRgb> &colors() const { return _colors; }
    QRect itemRect(int index) const;
    // The glow of the item when selected, and whether it is outlined (the card's own colour).
    QColor glowColor(int index) const;
    bool isOutlined(int index) const;
    // 0 when the glow change starts, 1 once it is done.
    qreal glowProgress() const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void tapped(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // The scroll area the list lies in, if any.
    QAbstractScrollArea *scrollArea() const;
    void moveCurrent(int index);

    Shape _shape;
    Qt::Orientation _orientation;
    QSize _itemSize;
    QList<QRgb> _colors;
    int _selected = -1;
    int _previous = -1; // glow fading out
    int _current = -1;
    bool _ring = false;
    QVariantAnimation *_glow;
    QColor _cardColor = Qt::white;
};

} // namespace kestrova
