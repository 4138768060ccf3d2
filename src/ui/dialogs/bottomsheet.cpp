/*
 * Shows content in a sheet at the bottom edge, drawn over a blurred picture of the window taken
 * beforehand. The offset _slide ties it together: the animation and the drag both write it, and
 * cardGeometry() turns it into the rectangle used for layout, painting and hit tests. Letting go
 * after a long enough drag slides the sheet out first and only then finishes the dialog.
 */
#include "dialogs/bottomsheet.h"

#include "dialogs/blurhelper.h"
#include "dialogs/dialogstyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>

namespace kestrova {

namespace {

constexpr int cornerRadius = 12;
constexpr int slideDurationMs = 250;

// The tallest a sheet gets in a window of the given height.
int maxSheetHeight(int windowHeight)
{
    // A window 800 high allows 450 + 24 = 474.
    return windowHeight * 9 / 16 + 24;
}

} // namespace

// The window is grabbed before the sheet joins it, so the sheet frosts what it covers.
BottomSheet::BottomSheet(QWidget *host, const BottomSheetRequest &request)
    : BottomSheet(host, request, BlurHelper::frostedGrab(host))
{
}

BottomSheet::BottomSheet(QWidget *host, const BottomSheetRequest &request, const QImage &backdrop)
    : DialogOverlay(host, request.isDismissible)
    , _content(nullptr)
    , _enableDrag(request.enableDrag)
    , _backdrop(backdrop)
    , _animation(new QVariantAnimation(this))
{
    // A builder takes precedence over text, and gets the closer so that its content can end the
    // dialog.
    _content = request.content.build ? request.content.build(this, closer())
                                     : DialogStyle::textContent(request.content.text, request.content.markdown, this);
    _content->setContentsMargins(0, 0, 0, 0);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _slide = value.toInt();
        layoutCard();
        update();
    });
    _sheetHeight = measureSheetHeight();
    // An offset of the full height puts the sheet's top at the window's bottom edge, so it starts
    // out of view.
    _slide = _sheetHeight;
    animateSlideTo(0, false);
}

int BottomSheet::measureSheetHeight() const
{
    if (!_content)
        return 0;
    // The 96 and the 24 below are the insets of layoutCard(), 48 at each side and 12 above and
    // below; they must change together.
    const int contentWidth = std::max(1, width() - 96);
    return std::min(maxSheetHeight(height()), DialogStyle::contentHeight(_content, contentWidth) + 24);
}

void BottomSheet::resizeEvent(QResizeEvent *event)
{
    // Measured before the base class runs, because that calls layoutCard(), which reads the
    // height.
    _sheetHeight = measureSheetHeight();
    DialogOverlay::resizeEvent(event);
}

QRect BottomSheet::cardGeometry() const
{
    return {0, height() - _sheetHeight + _slide, width(), _sheetHeight};
}

void BottomSheet::layoutCard()
{
    if (!_content)
        return;
    const QRect sheet = cardGeometry();
    _content->setGeometry(sheet.adjusted(48, 12, -48, -12));
}

void BottomSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), barrierColor());
    const QRect sheet = cardGeometry();
    QPainterPath shape;
    // The shape reaches 12 pixels below the sheet, so only the top corners look round.
    shape.addRoundedRect(QRectF(sheet).adjusted(0, 0, 0, cornerRadius), cornerRadius, cornerRadius);
    painter.setClipPath(shape);
    // Drawn over the whole overlay and clipped to the sheet, so the blurred part lines up with
    // what it covers.
    painter.drawImage(QRectF(rect()), _backdrop);
    QColor canvas = palette().color(QPalette::Window);
    canvas.setAlphaF(0.8);
    painter.fillRect(sheet, canvas);
}

void BottomSheet::mousePressEvent(QMouseEvent *event)
{
    if (_enableDrag && cardGeometry().contains(event->position().toPoint())) {
        // Catches a sheet in mid-slide, even one on its way out; the release then decides afresh.
        _animation->stop();
        _dragStartY = int(event->position().y());
        _dragStartSlide = _slide;
        event->accept();
        return;
    }
    DialogOverlay::mousePressEvent(event);
}

void BottomSheet::mouseMoveEvent(QMouseEvent *event)
{
    if (_dragStartY < 0)
        return;
    // Pressed at 500 and moved to 540, a sheet at offset 0 goes to 40; it cannot be pulled above
    // its resting place.
    _slide = std::max(0, _dragStartSlide + int(event->position().y()) - _dragStartY);
    layoutCard();
    update();
}

void BottomSheet::mouseReleaseEvent(QMouseEvent *event)
{
    if (_dragStartY < 0)
        return;
    _dragStartY = -1;
    event->accept();
    // Dragged past a third of its height: let go closes it; otherwise it springs back.
    if (_slide > _sheetHeight / 3)
        animateSlideTo(_sheetHeight, true);
    else
        animateSlideTo(0, false);
}

void BottomSheet::animateSlideTo(int offset, bool closeAtEnd)
{
    _animation->stop();
    // Drops the finish() left by a closing slide that was caught, or springing back would close
    // the sheet.
    disconnect(_animation, &QVariantAnimation::finished, this, nullptr);
    _animation->setStartValue(_slide);
    _animation->setEndValue(offset);
    _animation->setDuration(slideDurationMs);
    _animation->setEasingCurve(closeAtEnd ? QEasingCurve::InCubic : QEasingCurve::OutCubic);
    if (closeAtEnd)
        connect(_animation, &QVariantAnimation::finished, this, [this] { finish(std::nullopt); });
    _animation->start();
}

} // namespace kestrova
