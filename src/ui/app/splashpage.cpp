/*
 * Paints the start screen: a gradient, the logo and, once the controller is ready, a column with
 * version, spinner and progress text. The first show calls the controller's onReady; when a
 * notification finds it ready, the fade-in starts, and its end calls onAnimationEnd. The logo is
 * rendered into a pixmap on resize or a change of pixel ratio, so animation frames only copy it.
 */
#include "app/splashpage.h"

#include "app/asynchelper.h"
#include "app/splashcontroller.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QSvgRenderer>
#include <QTimer>

namespace kestrova {

namespace {

constexpr qreal designWidth = 960;
constexpr qreal logoDesignWidth = 640;
constexpr qreal logoMargin = 24;
constexpr int gap = 12;
constexpr int bottomGap = 24;
constexpr int spinnerSize = 12;
constexpr int spinnerTurnMs = 1200;

QFont columnFont()
{
    QFont font;
    font.setPointSizeF(14);
    font.setItalic(true);
    return font;
}

} // namespace

SplashPage::SplashPage(SplashController &controller, const QString &logoPath, QWidget *parent)
    : QWidget(parent), _controller(&controller), _logo(new QSvgRenderer(logoPath, this))
{
    _fadeIn.setStartValue(0.0);
    _fadeIn.setEndValue(1.0);
    _fadeIn.setDuration(int(SplashController::fadeInDuration.count()));
    connect(&_fadeIn, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(&_fadeIn, &QVariantAnimation::finished, this, [this] {
        if (_controller)
            AsyncHelper::detach(_controller->onAnimationEnd());
    });

    _spin.setStartValue(0.0);
    _spin.setEndValue(360.0);
    _spin.setDuration(spinnerTurnMs);
    _spin.setLoopCount(-1);
    // Only the spinner's area is repainted on each step, rounded outwards to whole pixels so its
    // edges are covered.
    connect(&_spin, &QVariantAnimation::valueChanged, this, [this] { update(spinnerRect().toAlignedRect()); });

    controller.watch(this, [this] {
        // Stopped at time 0 is true only before the first run. After the fade has finished its
        // time stands at the end, so later notifications do not start it again.
        if (_controller && _controller->ready && _fadeIn.state() == QAbstractAnimation::Stopped && _fadeIn.currentTime() == 0)
            _fadeIn.start();
        update();
    });
    for (const QString &group : {SplashController::progressTextGroup, SplashController::progressSpinnerGroup}) {
        controller.watch(this, [this] {
            // Starting an animation that already runs changes nothing, so repeated notifications
            // do not make the spinner jump.
            if (_controller && _controller->showSpinner)
                _spin.start();
            else
                _spin.stop();
            update();
        }, group);
    }
}

void SplashPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again; only the first one counts.
    if (!_firstShow)
        return;
    _firstShow = false;
    // Ready once the first frame is on screen.
    QTimer::singleShot(0, this, [this] {
        if (_controller)
            _controller->onReady();
    });
}

void SplashPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The opacity covers the background too, so nothing of the page is visible until the fade
    // starts.
    painter.setOpacity(_fadeIn.currentValue().toDouble());

    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0.75, Qt::white);
    gradient.setColorAt(1.0, Qt::gray);
    painter.fillRect(rect(), gradient);

    if (_logoPixmap.devicePixelRatio() != devicePixelRatioF())
        renderLogo();
    painter.drawPixmap(_logoPosition, _logoPixmap);
    if (_controller && _controller->ready)
        paintColumn(painter);
}

void SplashPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    renderLogo();
}

void SplashPage::renderLogo()
{
    // Cleared first, so that an early return leaves no logo of the old size.
    _logoPixmap = QPixmap();
    const QSizeF natural = _logo->defaultSize();
    // The logo takes two thirds of the width, 640 of 960. Below a width of 144 the margins decide
    // instead: at 120 it is 72 wide, not 80.
    const qreal logoWidth = std::min(width() / designWidth * logoDesignWidth, width() - 2 * logoMargin);
    if (natural.width() <= 0 || logoWidth <= 0)
        return;
    const qreal logoHeight = logoWidth * natural.height() / natural.width();
    const QRectF logo((width() - logoWidth) / 2, (height() - logoHeight) / 2, logoWidth, logoHeight);
    // Whole pixels around the logo; the logo keeps its exact place inside them.
    const QRect pixels = logo.toAlignedRect();
    const qreal ratio = devicePixelRatioF();
    // The pixmap is allocated in device pixels; setting its ratio lets the painter below work in
    // logical ones.
    _logoPixmap = QPixmap(pixels.size() * ratio);
    _logoPixmap.setDevicePixelRatio(ratio);
    _logoPixmap.fill(Qt::transparent);
    QPainter painter(&_logoPixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Shifting by the pixmap's corner keeps the fraction: a logo starting at 160.5 is drawn 0.5
    // into a pixmap placed at 160.
    _logo->render(&painter, logo.translated(-pixels.topLeft()));
    _logoPosition = pixels.topLeft();
}

// Must agree with the layout in paintColumn, or the animation would repaint the wrong area. With a
// height of 720 and a text height of 20, both put the spinner from 652 to 664.
QRectF SplashPage::spinnerRect() const
{
    // Above the progress text, which stands at the bottom of the column.
    const int bottom = height() - bottomGap - QFontMetrics(columnFont()).height() - gap;
    return QRectF((width() - spinnerSize) / 2.0, bottom - spinnerSize, spinnerSize, spinnerSize);
}

// Uses the controller unchecked; paintEvent calls this only when there is one.
void SplashPage::paintColumn(QPainter &painter) const
{
    const QFont font = columnFont();
    const QFontMetrics metrics(font);
    painter.setFont(font);
    painter.setPen(Qt::black);

    // Laid out from the bottom: progress text, gap, spinner, gap, version line.
    int bottom = height() - bottomGap;
    const auto drawLine = [&](const QString &text) {
        const QRect line(0, bottom - metrics.height(), width(), metrics.height());
        painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter, text);
        // Each line moves the bottom up to its own top, so the next item stacks above it.
        bottom = line.top();
    };
    drawLine(_controller->progressText);
    bottom -= gap;
    if (_controller->showSpinner) {
        const QRectF ring = spinnerRect();
        painter.save();
        painter.setPen(QPen(Qt::black, 1.5, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the minus sign
        // turns the ring clockwise: 90 degrees gives -1440. Two arcs of 100 degrees leave two gaps
        // of 80.
        const int start = int(-_spin.currentValue().toDouble() * 16);
        const QRectF arc = ring.adjusted(1, 1, -1, -1);
        painter.drawArc(arc, start, 100 * 16);
        painter.drawArc(arc, start + 180 * 16, 100 * 16);
        painter.restore();
        // Without the spinner its height is not taken off, and the version line sits 12 pixels
        // lower.
        bottom -= spinnerSize;
    }
    bottom -= gap;
    drawLine(QStringLiteral("Version: ") + _controller->version + QLatin1Char(' '));
}

} // namespace kestrova
