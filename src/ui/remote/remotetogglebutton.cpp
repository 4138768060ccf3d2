/*
 * Draws a push button that shows its state through child widgets instead of the button's own text
 * and icon. setState stores the two flags, then picks the spinner or a freshly drawn circle and
 * takes the text from label(), so icon, text and enabled state change together. setColors keeps
 * the colours for paintEvent and passes the text colour on to the label and spinner. paintEvent
 * draws just the background and the focus ring; the children paint on top of it.
 */
#include "remote/remotetogglebutton.h"

#include "dialogs/progressspinner.h"
#include "i18n/apptranslations.h"
#include "remote/remoteicons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QStyleOptionButton>

#include <utility>

namespace kestrova {

namespace {

// The pixmap is allocated in device pixels but painted in logical ones. At a ratio of 2 it holds
// 64 x 64 pixels, while the painter still works in a 32 x 32 square and draws a circle 28 wide
// with a margin of 2 on each side.
QPixmap filledCircle(const QColor &color, qreal devicePixelRatio)
{
    const int side = RemoteToggleButton::iconSize;
    QPixmap pixmap(QSize(side, side) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new QPixmap has undefined contents, so it is cleared before the circle is painted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(2, 2, side - 4, side - 4));
    return pixmap;
}

} // namespace

RemoteToggleButton::RemoteToggleButton(QString onLabel, QString offLabel, QWidget *parent)
    : QPushButton(parent),
      _onLabel(std::move(onLabel)),
      _offLabel(std::move(offLabel)),
      _icon(new QStackedWidget(this)),
      _circle(new QLabel(_icon)),
      _spinner(new ProgressSpinner(_icon, 3)),
      _label(new QLabel(this))
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 16, 4);
    row->setSpacing(8);
    _icon->setFixedSize(iconSize, iconSize);
    _icon->addWidget(_circle);
    _icon->addWidget(_spinner);
    _circle->setAlignment(Qt::AlignCenter);
    row->addWidget(_icon);
    QFont font = _label->font();
    font.setBold(true);
    _label->setFont(font);
    row->addWidget(_label);
    // The labels are drawn by the children; clicks still reach the button.
    _circle->setAttribute(Qt::WA_TransparentForMouseEvents);
    _spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    _label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Gives the button its first circle and text; until this call the label is empty.
    setState(false, false);
}

void RemoteToggleButton::setState(bool busy, bool on)
{
    _busy = busy;
    _on = on;
    if (busy) {
        _icon->setCurrentWidget(_spinner);
    } else {
        // Drawn again on each switch out of busy, so the circle uses the pixel ratio the widget
        // has at that moment.
        _circle->setPixmap(filledCircle(on ? RemoteIcons::red() : RemoteIcons::green(), devicePixelRatioF()));
        _icon->setCurrentWidget(_circle);
    }
    _label->setText(label());
    setAccessibleName(label());
    setEnabled(!busy);
    // The new text can be wider or narrower than the last one, so the parent layout has to ask for
    // the size again.
    updateGeometry();
}

QString RemoteToggleButton::label() const
{
    if (_busy)
        return AppTranslations::tr(QStringLiteral("labelPleaseWait"));
    return _on ? _onLabel : _offLabel;
}

// QPushButton would measure its own text, which stays empty here, so the size comes from the row
// that holds the icon and label.
QSize RemoteToggleButton::sizeHint() const
{
    return layout()->sizeHint();
}

void RemoteToggleButton::setColors(const QColor &fill, const QColor &text)
{
    _fillColor = fill;
    _textColor = text;
    // Set on the children themselves: a style sheet above them stops inherited palettes.
    QColor faded = text;
    faded.setAlphaF(0.6);
    _label->setStyleSheet(QStringLiteral("QLabel { color: %1; } QLabel:disabled { color: %2; }")
                              .arg(text.name(QColor::HexArgb), faded.name(QColor::HexArgb)));
    QPalette colors = _spinner->palette();
    colors.setColor(QPalette::Highlight, text);
    _spinner->setPalette(colors);
    update();
}

void RemoteToggleButton::paintEvent(QPaintEvent *)
{
    // A raised button like the screens' other main actions: lighter under the mouse, darker pressed.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Disabled is tested first, so a busy button under the mouse keeps its plain fill, and pressed
    // wins over hovered.
    QColor fill = !isEnabled() ? _fillColor : isDown() ? _fillColor.darker(115)
                                             : underMouse() ? _fillColor.lighter(110) : _fillColor;
    if (!isEnabled())
        fill.setAlphaF(0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
    if (hasFocus()) {
        painter.setPen(QPen(_textColor, 1.5));
        painter.setBrush(Qt::NoBrush);
        // Moved inwards by 1.5 so the whole width of the pen stays inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
    }
}

} // namespace kestrova
