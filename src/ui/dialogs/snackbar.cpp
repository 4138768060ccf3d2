/*
 * Paints a notice as a child widget laid over its host's bottom edge. The geometry is computed
 * once on construction and again whenever the host resizes, which is seen through an event filter
 * on the host. Measuring and painting use the same fonts, paddings and gaps, so a change to one
 * has to be repeated in the other. How long the notice stays up is left to the caller, which can
 * ask for the duration by type.
 */
#include "dialogs/snackbar.h"

#include "i18n/apptranslations.h"
#include "theme/appthemecolors.h"
#include "widgets/materialicon.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kestrova {

namespace {

constexpr int margin = 12;
constexpr int padding = 14;
constexpr int iconSize = 28;
constexpr int maxWidth = 720;

} // namespace

Snackbar::Snackbar(QWidget *host, const QString &message, MiscHelperSnackbarTypes type)
    : QWidget(host)
    , _message(message)
    , _type(type)
{
    // Clicks go through to whatever lies beneath, so the notice never blocks the host's controls.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    host->installEventFilter(this);
    place();
}

int Snackbar::durationMs(MiscHelperSnackbarTypes type)
{
    return type == MiscHelperSnackbarTypes::error ? 5000 : 3000;
}

QString Snackbar::title() const
{
    return AppTranslations::tr(_type == MiscHelperSnackbarTypes::error ? QStringLiteral("error") : QStringLiteral("info"));
}

QFont Snackbar::titleFont() const
{
    QFont bold = font();
    bold.setBold(true);
    return bold;
}

// Width is the host's less both margins, up to the maximum: a host 400 wide gives 376, and one
// 1000 wide gives 720, centred at x 140.
void Snackbar::place()
{
    const QWidget *host = parentWidget();
    const int w = std::min(maxWidth, host->width() - 2 * margin);
    // Takes off the outer paddings, the icon and the gap after it: 376 leaves 306 for text.
    const int textWidth = w - 2 * padding - iconSize - padding;
    const int titleHeight = QFontMetrics(titleFont()).height();
    // The tall rectangle leaves the height open, so only the width makes the message wrap.
    const int messageHeight = fontMetrics().boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, _message).height();
    const int h = std::max(iconSize, titleHeight + 4 + messageHeight) + 2 * padding;
    setGeometry((host->width() - w) / 2, host->height() - margin - h, w, h);
}

bool Snackbar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void Snackbar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Opaque: text behind a see-through notice would run into its message.
    const QColor background = AppThemeColors::snackbar(_type == MiscHelperSnackbarTypes::error);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, background);

    const QRect icon(padding, (height() - iconSize) / 2, iconSize, iconSize);
    painter.drawPixmap(icon.topLeft(),
                       MaterialIcon::pixmap(_type == MiscHelperSnackbarTypes::error ? MaterialIcon::error : MaterialIcon::checkCircle,
                                            iconSize, Qt::white, devicePixelRatioF()));
    // QRect's right() is the last pixel inside, so 41 + 1 + 14 puts the text at 56.
    const int textLeft = icon.right() + 1 + padding;
    const QRect textArea(textLeft, padding, width() - textLeft - padding, height() - 2 * padding);
    painter.setPen(Qt::white);
    const QFont heading = titleFont();
    painter.setFont(heading);
    const int titleHeight = QFontMetrics(heading).height();
    painter.drawText(textArea.adjusted(0, 0, 0, -(textArea.height() - titleHeight)), Qt::AlignLeft | Qt::AlignVCenter, title());
    painter.setFont(font());
    // The gap of 4 below the title is the one counted in place().
    painter.drawText(textArea.adjusted(0, titleHeight + 4, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, _message);
}

} // namespace kestrova
