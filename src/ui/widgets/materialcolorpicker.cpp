#include "widgets/materialcolorpicker.h"

#include "widgets/colorswatchlist.h"
#include "widgets/materialpalette.h"
#include "widgets/transparentscrollarea.h"

#include <QBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace kestrova {

namespace {

constexpr int stripThickness = 60;
const QSize swatchSize(25, 25);
const QSize portraitBarSize(250, 50);
const QSize landscapeBarSize(50, 220);

QScrollArea *scrollerFor(QWidget *list, Qt::Orientation orientation, QWidget *parent)
{
    QScrollArea *scroll = transparentScrollArea(parent);
    scroll->setWidget(list);
    scroll->setAlignment(Qt::AlignCenter);
    scroll->setWidgetResizable(false);
    // The list inside takes the keyboard; the area would only be one more Tab stop.
    scroll->setFocusPolicy(Qt::NoFocus);
    const bool vertical = orientation == Qt::Vertical;
    scroll->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    return scroll;
}

} // namespace

MaterialColorPicker::MaterialColorPicker(const QColor &selected, std::function<void(const QColor &)> onColorChanged,
                                         QSize available, QWidget *parent)
    : QWidget(parent)
    , _onColorChanged(std::move(onColorChanged))
    , _size(available / 2)
    , _portrait(available.width() <= available.height())
{
    const Qt::Orientation listAxis = _portrait ? Qt::Vertical : Qt::Horizontal;
    _families = new ColorSwatchList(ColorSwatchList::Shape::circle, listAxis, swatchSize);
    _shades = new ColorSwatchList(ColorSwatchList::Shape::bar, listAxis, _portrait ? portraitBarSize : landscapeBarSize);

    QList<QRgb> swatches;
    for (const auto &family : MaterialPalette::families())
        swatches << family.swatch;
    _families->setColors(swatches);

    auto *familyScroll = scrollerFor(_families, listAxis, this);
    _shadeScroll = scrollerFor(_shades, listAxis, this);
    // A thin grey 300 line on the strip's side that faces the shades.
    familyScroll->setObjectName(QStringLiteral("familyStrip"));
    familyScroll->setStyleSheet(familyScroll->styleSheet()
                                + (_portrait ? QStringLiteral("QScrollArea#familyStrip { border-right: 1px solid #E0E0E0; }")
                                             : QStringLiteral("QScrollArea#familyStrip { border-top: 1px solid #E0E0E0; }")));
    if (_portrait)
        familyScroll->setFixedWidth(stripThickness + familyScroll->verticalScrollBar()->sizeHint().width());
    else
        familyScroll->setFixedHeight(stripThickness + familyScroll->horizontalScrollBar()->sizeHint().height());

    auto *layout = new QBoxLayout(_portrait ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (_portrait) {
        layout->addWidget(familyScroll);
        layout->addWidget(_shadeScroll, 1);
    } else {
        layout->addWidget(_shadeScroll, 1);
        layout->addWidget(familyScroll);
    }
    // Half the screen where the dialog gives that much; less, and the lists scroll.
    setMinimumSize(std::min(_size.width(), 2 * stripThickness), std::min(_size.height(), 2 * stripThickness));
    setMaximumSize(_size);
    // The dialog card it sits on: that colour is outlined in grey 300.
    setCardColor(palette().color(QPalette::Base));

    connect(_families, &ColorSwatchList::tapped, this, [this](int family) {
        selectFamily(family);
        // Chosen from the keyboard: its shades are next.
        if (_families->showsRing())
            _shades->setFocus(Qt::TabFocusReason);
    });
    connect(_shades, &ColorSwatchList::tapped, this, [this](int shade) {
        const QRgb color = _shades->colors().at(shade);
        selectShade(color);
        if (_onColorChanged)
            _onColorChanged(QColor::fromRgba(color));
    });

    // Start: the first family and shade holding the colour; otherwise red, no shade.
    const auto [family, shade] = MaterialPalette::find(selected.rgba());
    selectFamily(family >= 0 ? family : 1);
    if (shade >= 0) {
        selectShade(selected.rgba());
        const QPoint c = _shades->itemRect(shade).center();
        _shadeScroll->ensureVisible(c.x(), c.y(), 40, 40);
    }
    // The keyboard starts on the chosen shade, or on the families while none is chosen.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(shade >= 0 ? _shades : _families);
}

void MaterialColorPicker::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Bars keep their size where it fits; in less room they shrink across to the room left.
    const int scrollBar = _shadeScroll->verticalScrollBar()->sizeHint().width();
    const int stripRoom = stripThickness + scrollBar;
    if (_portrait) {
        const int room = width() - stripRoom - scrollBar - 2 * ColorSwatchList::padding;
        _shades->setItemSize(QSize(std::clamp(room, 50, portraitBarSize.width()), portraitBarSize.height()));
    } else {
        const int room = height() - stripRoom - scrollBar - 2 * ColorSwatchList::padding;
        _shades->setItemSize(QSize(landscapeBarSize.width(), std::clamp(room, 50, landscapeBarSize.height())));
    }
}

void MaterialColorPicker::setCardColor(const QColor &color)
{
    _families->setCardColor(color);
    _shades->setCardColor(color);
}

void MaterialColorPicker::selectFamily(int family)
{
    if (family != _family || _shades->colors().isEmpty())
        _shades->setColors(MaterialPalette::families().at(family).shades);
    _family = family;
    _families->setSelected(family);
    _shades->setSelected(selectedShade());
}

int MaterialColorPicker::selectedShade() const
{
    return _shadeColor ? int(_shades->colors().indexOf(*_shadeColor)) : -1;
}

void MaterialColorPicker::selectShade(std::optional<QRgb> color)
{
    _shadeColor = color;
    _shades->setSelected(selectedShade());
}

} // namespace kestrova
