#include "remote/remotetogglebutton.h"

#include "dialogs/progressspinner.h"
#include "i18n/apptranslations.h"
#include "remote/remoteicons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QStyleOptionButton>

#include <utility>

namespace kestrova {

namespace {

QPixmap filledCircle(const QColor &color, qreal devicePixelRatio)
{
    const int side = RemoteToggleButton::iconSize;
    QPixmap pixmap(QSize(side, side) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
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
    row->setContentsMargins(10, 4, 14, 4);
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
    setState(false, false);
}

void RemoteToggleButton::setState(bool busy, bool on)
{
    _busy = busy;
    _on = on;
    if (busy) {
        _icon->setCurrentWidget(_spinner);
    } else {
        _circle->setPixmap(filledCircle(on ? RemoteIcons::red() : RemoteIcons::green(), devicePixelRatioF()));
        _icon->setCurrentWidget(_circle);
    }
    _label->setText(label());
    setAccessibleName(label());
    setEnabled(!busy);
    updateGeometry();
}

QString RemoteToggleButton::label() const
{
    if (_busy)
        return AppTranslations::tr(QStringLiteral("labelPleaseWait"));
    return _on ? _onLabel : _offLabel;
}

QSize RemoteToggleButton::sizeHint() const
{
    return layout()->sizeHint();
}

void RemoteToggleButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // The spinner turns in the text colour.
        QPalette colors = _spinner->palette();
        colors.setColor(QPalette::Highlight, palette().color(QPalette::WindowText));
        _spinner->setPalette(colors);
    }
}

void RemoteToggleButton::paintEvent(QPaintEvent *)
{
    // A rounded, translucent plate in the text colour; brighter under the mouse or pressed.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::WindowText);
    fill.setAlphaF(!isEnabled() ? 0.06 : isDown() ? 0.28 : underMouse() ? 0.2 : 0.12);
    QColor border = palette().color(QPalette::WindowText);
    border.setAlphaF(isEnabled() ? 0.5 : 0.2);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    if (hasFocus()) {
        QColor focus = palette().color(QPalette::WindowText);
        painter.setPen(QPen(focus, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
    }
}

} // namespace kestrova
