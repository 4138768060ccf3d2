/*
 * Shows a small badge for the state of the remote link. Four service signals lead to refresh,
 * which decides the state, sets the tooltip and the visibility and asks for a repaint. Painting
 * and taps use what it left behind, except that the badge colour looks at the service's
 * connections again.
 */
#include "remote/remoteindicator.h"

#include "i18n/apptranslations.h"
#include "misc/mischelper.h"
#include "remote/remoteicons.h"
#include "remote/remotemanagerservice.h"

#include <QMouseEvent>
#include <QPainter>

namespace kestrova {

RemoteIndicator::RemoteIndicator(RemoteManagerService &service, const QColor &iconColor, QWidget *parent)
    : QWidget(parent),
      _service(&service),
      _iconColor(iconColor)
{
    // The gap after the badge belongs to it, so a hidden badge leaves no space behind.
    setFixedSize(badgeSize + gapAfter, badgeSize);
    setCursor(Qt::PointingHandCursor);
    connect(&service, &RemoteManagerService::serverActivatedChanged, this, &RemoteIndicator::refresh);
    connect(&service, &RemoteManagerService::serverConnectionsChanged, this, &RemoteIndicator::refresh);
    connect(&service, &RemoteManagerService::clientConnectedChanged, this, &RemoteIndicator::refresh);
    connect(&service, &RemoteManagerService::clientHostIdChanged, this, &RemoteIndicator::refresh);
    // The signals only report later changes, so the state at construction is read here.
    refresh();
}

void RemoteIndicator::setIconColor(const QColor &color)
{
    _iconColor = color;
    update();
}

// Orange needs a host without connections; every other case is green. The colour can therefore
// change while the state stays the same, which is why refresh repaints each time.
QColor RemoteIndicator::badgeColor() const
{
    if (_state == State::hosting && _service && _service->serverConnections().isEmpty())
        return RemoteIcons::orange();
    return RemoteIcons::green();
}

// Hosting wins over controlling if the service reports both. Once the service is destroyed the
// guarded pointer is null, and a refresh then ends in no badge.
void RemoteIndicator::refresh()
{
    QString tooltip;
    _state = State::none;
    if (_service && _service->serverActivated()) {
        _state = State::hosting;
        tooltip = AppTranslations::tr(QStringLiteral("remoteIsServerActivatedTooltip"),
                                      {_service->getServerConnectionsDisplayId()});
    } else if (_service && _service->clientConnected()) {
        _state = State::controlling;
        const QString hostId = _service->clientHostId().isEmpty()
                                   ? AppTranslations::tr(QStringLiteral("placeholderNone"))
                                   : _service->clientHostId();
        tooltip = AppTranslations::tr(QStringLiteral("remoteIsClientConnectedTooltip"), {hostId});
    }
    setToolTip(tooltip);
    // Showing a badge without a parent would open it as a window; it shows with its parent.
    if (_state == State::none || parentWidget())
        setVisible(_state != State::none);
    update();
}

void RemoteIndicator::paintEvent(QPaintEvent *)
{
    if (_state == State::none)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(badgeColor());
    const int top = (height() - badgeSize) / 2;
    painter.drawRoundedRect(QRectF(0, top, badgeSize, badgeSize), cornerRadius, cornerRadius);
    painter.setFont(MaterialIcon::font(iconSize));
    painter.setPen(_iconColor);
    painter.drawText(QRect(0, top, badgeSize, badgeSize), Qt::AlignCenter,
                     MaterialIcon::text(_state == State::hosting ? RemoteIcons::cloudUpload
                                                                 : RemoteIcons::controlCamera));
}

// Accepting the press brings the release to this widget and keeps the parent from reacting to the
// tap.
void RemoteIndicator::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

// Only a left release still inside the widget counts, so sliding off cancels the tap. The gap
// after the badge lies inside rect() and reacts too.
void RemoteIndicator::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        MiscHelper::showSnackbar(toolTip());
}

} // namespace kestrova
