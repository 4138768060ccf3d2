#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;

namespace kestrova {

class ColorSwatchList;

// Picks a colour of the Material palette: a strip of family swatches beside (portrait)
// or below (landscape) the chosen family's shade bars. A tapped shade is reported at once.
class MaterialColorPicker : public QWidget
{
    Q_OBJECT

public:
    // `available` is the screen's logical size; the picker takes half of each side.
    MaterialColorPicker(const QColor &selected, std::function<void(const QColor &)> onColorChanged, QSize available,
                        QWidget *parent = nullptr);

    int selectedFamily() const { return _family; }
    // Index of the selected shade in the shown family; -1 when it is not there or none is selected.
    int selectedShade() const;
    std::optional<QRgb> selectedColor() const { return _shadeColor; }
    bool isPortrait() const { return _portrait; }
    // The colour of the card the picker is shown on (at first its palette's base colour).
    void setCardColor(const QColor &color);

    ColorSwatchList *familyStrip() const { return _families; }
    ColorSwatchList *shadeList() const { return _shades; }
    QSize sizeHint() const override { return _size; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void selectFamily(int family);
    void selectShade(std::optional<QRgb> color);

    std::function<void(const QColor &)> _onColorChanged;
    QSize _size;
    bool _portrait;
    int _family = 1; // red and red accent
    std::optional<QRgb> _shadeColor;
    ColorSwatchList *_families;
    ColorSwatchList *_shades;
    QScrollArea *_shadeScroll;
};

} // namespace kestrova
