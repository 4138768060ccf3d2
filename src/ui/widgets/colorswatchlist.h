#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

namespace kestrova {

// A painted row or column of colour items (circles or bars) with 7 between them; the
// selected item glows in its own colour (grey 300 for the card colour, which is outlined).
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
    void setSelected(int index);
    void setCardColor(const QColor &color);
    int selected() const { return _selected; }
    const QList<QRgb> &colors() const { return _colors; }
    QRect itemRect(int index) const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void tapped(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Shape _shape;
    Qt::Orientation _orientation;
    QSize _itemSize;
    QList<QRgb> _colors;
    int _selected = -1;
    QColor _cardColor = Qt::white;
};

} // namespace kestrova
