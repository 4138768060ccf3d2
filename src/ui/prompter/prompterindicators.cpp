/*
 * Paints a row of indicators in layers. paintEvent gathers the controller's settings into a Face,
 * has renderFace draw the cards, labels, arrow and track through a cache, then lays the filled
 * part of the bar and the value texts over that picture from caches of their own. sizeHint,
 * paintEvent and renderFace each add up the row from the same widths and spacing, so a change of
 * layout must be made in all three. The bar's width follows the widget two parents up, whose
 * resizes reach this one through an event filter.
 */
#include "prompter/prompterindicators.h"

#include "i18n/apptranslations.h"
#include "misc/mischelper.h"
#include "prompter/promptercontroller.h"
#include "theme/appthemecolors.h"
#include "theme/appthemes.h"
#include "widgets/materialicon.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

constexpr int spacing = 8;
constexpr int barHeight = 24;
constexpr int valueFontSize = 12;
constexpr int labelFontSize = 10;
constexpr int arrowSize = 16;

// A size in pixels, not points, keeps the text in proportion to the cards' fixed height whatever
// the screen's DPI.
QFont pixelFont(const QFont &base, int pixelSize)
{
    QFont font(base);
    font.setPixelSize(pixelSize);
    return font;
}

// Opaque, with a thin rim of the opposite tone: it reads where light script text shows through
// a faded card as well as on the card itself.
void drawRimmedText(QPainter &painter, const QRect &area, Qt::Alignment alignment, const QString &text,
                    const QColor &color, const QFont &font)
{
    painter.save();
    // renderFace draws labels with its painter at the indicator opacity; without this reset they
    // would fade with their card.
    painter.setOpacity(1);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);
    // A path's text is placed by its baseline, so the aligned bounds give the top left corner and
    // the ascent leads down from there.
    const QRect bounds = painter.boundingRect(area, int(alignment), text);
    QPainterPath path;
    path.addText(bounds.left(), bounds.top() + QFontMetrics(font).ascent(), font, text);
    QColor rim = AppThemeColors::textOn(color);
    rim.setAlphaF(0.75f);
    // The pen straddles the outline, 1.25 pixels to each side. The fill comes second to cover the
    // inner half, which would otherwise thin the glyphs.
    painter.strokePath(path, QPen(rim, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(path, color);
    painter.restore();
}

} // namespace

// The card and track colours are const and worked out here, so another theme takes a new widget.
// The controller is held by reference and must outlive this one.
PrompterIndicators::PrompterIndicators(PrompterController &controller, const AppThemeData &theme, QWidget *parent)
    : QWidget(parent),
      _controller(controller),
      _theme(theme),
      _card(AppThemeColors::indicatorCard(theme)),
      _track(AppThemeColors::indicatorTrack(theme))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    controller.watch(this, [this] { update(); }, PrompterController::widgetIdProgressIndicatorDirty);
    watchView();
}

QString PrompterIndicators::formatTime(qint64 milliseconds)
{
    // Whole seconds, rounded down, and zero for negative times: 65999 ms gives 65, shown as
    // "00:01:05". Hours do not wrap; the width of 2 is only a minimum, so a hundred hours read
    // "100:00:00".
    const qint64 seconds = std::max<qint64>(0, milliseconds / 1000);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString PrompterIndicators::percentageText(double percentage)
{
    return MiscHelper::formatDouble(percentage * 100) + QStringLiteral(" %");
}

QWidget *PrompterIndicators::view() const
{
    // Null until both ancestors exist, so callers must check.
    return parentWidget() ? parentWidget()->parentWidget() : nullptr;
}

int PrompterIndicators::barWidth() const
{
    // A quarter of the view the row lies on, so that the row fits in a window narrower than the screen.
    const QWidget *shown = view();
    // A view 800 wide gives 200; one 400 wide gives 100, raised to the minimum of 120, which also
    // serves when there is no view.
    return std::max(minimumBarWidth, shown ? shown->width() / 4 : 0);
}

bool PrompterIndicators::eventFilter(QObject *watched, QEvent *event)
{
    // A view's resize is seen before the view lays out its layers, so that it asks for the new width.
    if ((event->type() == QEvent::Resize && watched == view())
        || (event->type() == QEvent::ParentChange && watched == parentWidget())) {
        // A reparented control box lies on a new view, which needs the filter too. The former view
        // keeps its filter, but its resizes no longer match view(). Repeating this on a resize
        // does no harm: Qt moves a filter already installed instead of adding a second.
        watchView();
        updateGeometry();
    }
    return QWidget::eventFilter(watched, event);
}

void PrompterIndicators::watchView()
{
    // The control box may be built before it is placed on its view.
    if (parentWidget())
        parentWidget()->installEventFilter(this);
    if (QWidget *shown = view())
        shown->installEventFilter(this);
}

QSize PrompterIndicators::sizeHint() const
{
    // With a time card, speed and direction the row is 88 + 96 + 96 = 280 wide.
    int width = _controller.progressIndicatorType == ProgressIndicatorTypes::percentage ? barWidth() : itemWidth;
    if (_controller.showSpeedIndicator)
        width += spacing + itemWidth;
    if (_controller.showDirectionIndicator)
        width += spacing + itemWidth;
    return {width, itemHeight};
}

void PrompterIndicators::paintEvent(QPaintEvent *)
{
    if (!_controller.isScriptStateReady())
        return;
    // Drawn every frame over the moving text: the cards, labels and track come from a cached
    // picture, and only the values and the bar's fill are drawn anew.
    const ScriptState &state = _controller.scriptState();
    const bool percentageBar = _controller.progressIndicatorType == ProgressIndicatorTypes::percentage;
    const int progressWidth = percentageBar ? barWidth() : itemWidth;
    const double opacity = _controller.indicatorOpacity;
    // The key of the cached picture. textColor reads the opacity and background from the
    // controller, not from the Face, but they belong in the key because the label and arrow
    // colours depend on them.
    const Face face{_controller.progressIndicatorType, progressWidth, _controller.showSpeedIndicator,
                    _controller.showDirectionIndicator, state.isMoveDownward, font(), opacity,
                    _controller.backgroundColor};
    // The pictures carry the opacity, so that they are copied as they are.
    QPainter painter(this);
    _face.draw(painter, *this, face, [this, &face](QPainter &target) { renderFace(target, face); });

    if (percentageBar) {
        // Keeps the copied part within the fill picture, and the text between 0 and 100.
        const double percentage = std::clamp(_controller.scriptPercentage(), 0.0, 1.0);
        const QRect bar(0, (itemHeight - barHeight) / 2, progressWidth, barHeight);
        const qreal ratio = devicePixelRatioF();
        const QPixmap &fill = _barFill.picture(bar.size(), ratio, opacity, [&](QPainter &target) {
            target.setOpacity(opacity);
            renderBarFill(target, QRect(QPoint(), bar.size()));
        });
        // Counted in device pixels, as the source rectangle is, and divided by the ratio for the
        // logical target, so the copy is not resampled: a bar 200 wide at 0.425 and ratio 2 copies
        // 170 pixels into a width of 85.
        const int filled = int(std::lround(bar.width() * percentage * ratio));
        if (filled > 0)
            painter.drawPixmap(QRectF(bar.left(), bar.top(), filled / ratio, bar.height()), fill,
                               QRectF(0, 0, filled, fill.height()));
        // A box of fixed width keeps the value's picture the same size however wide the bar is;
        // the bar's minimum of 120 leaves room for its 88.
        const QRect centre(bar.center().x() - itemWidth / 2, bar.top(), itemWidth, bar.height());
        drawValue(painter, _progressValue, percentageText(percentage), centre, Qt::AlignCenter,
                  _track);
    } else {
        // Elapsed and remaining time come from the same field; only the card's label differs.
        drawValue(painter, _progressValue, formatTime(_controller.timeProgress.timeProgress), valueArea(0),
                  Qt::AlignHCenter | Qt::AlignTop, _card);
    }
    // The index counts from zero, the display from one. Direction has no value to draw here, as
    // its arrow is part of the face.
    if (_controller.showSpeedIndicator)
        drawValue(painter, _speedValue, QString::number(state.speedIndex + 1), valueArea(progressWidth + spacing),
                  Qt::AlignHCenter | Qt::AlignTop, _card);
}

QRect PrompterIndicators::valueArea(int cardLeft)
{
    return {cardLeft + 4, 6, itemWidth - 8, itemHeight / 2};
}

void PrompterIndicators::drawValue(QPainter &painter, PaintCache<ValueLook> &value, const QString &text,
                                   const QRect &area, Qt::Alignment alignment, const QColor &surface) const
{
    // Found before the lookup because it is part of the key: a new background or opacity can
    // change the colour while the text stays the same.
    const QColor color = textColor(surface);
    const auto render = [&](QPainter &target) {
        drawRimmedText(target, QRect(QPoint(), area.size()), alignment, text, color, pixelFont(font(), valueFontSize));
    };
    const QPixmap &picture = value.picture(area.size(), devicePixelRatioF(), ValueLook{text, font(), color}, render);
    painter.drawPixmap(area.topLeft(), picture);
}

void PrompterIndicators::renderFace(QPainter &painter, const Face &face) const
{
    painter.setOpacity(face.opacity);
    painter.setRenderHint(QPainter::Antialiasing);
    int x = 0;
    if (face.type == ProgressIndicatorTypes::percentage) {
        QPainterPath track;
        track.addRoundedRect(QRectF(0, (itemHeight - barHeight) / 2.0, face.progressWidth, barHeight), barHeight / 2.0,
                             barHeight / 2.0);
        // Opaque: the percentage is read over the moving text.
        painter.fillPath(track, _track);
    } else {
        drawCard(painter, QRect(x, 0, itemWidth, itemHeight),
                 AppTranslations::tr(face.type == ProgressIndicatorTypes::elapsedTime
                                         ? QStringLiteral("prompterIndicatorElapsedTimeLabel")
                                         : QStringLiteral("prompterIndicatorRemainingTimeLabel")));
    }
    // The bar or the first card, whichever was drawn, so the speed card starts where paintEvent
    // places its value.
    x += face.progressWidth;
    if (face.speed) {
        x += spacing;
        drawCard(painter, QRect(x, 0, itemWidth, itemHeight),
                 AppTranslations::tr(QStringLiteral("prompterIndicatorSpeedLabel")));
        x += itemWidth;
    }
    if (face.direction) {
        x += spacing;
        const QRect box(x, 0, itemWidth, itemHeight);
        drawCard(painter, box, AppTranslations::tr(QStringLiteral("prompterIndicatorDirectionLabel")));
        // Moving down the script, the text rises.
        const auto glyph = face.moveDownward ? MaterialIcon::arrowUpward : MaterialIcon::arrowDownward;
        const QPixmap arrow = MaterialIcon::pixmap(glyph, arrowSize, textColor(_card), devicePixelRatioF());
        painter.save();
        painter.setOpacity(1);
        painter.drawPixmap(box.center().x() - arrowSize / 2, box.top() + 6, arrow);
        painter.restore();
    }
}

void PrompterIndicators::renderBarFill(QPainter &painter, const QRect &bar) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(bar), barHeight / 2.0, barHeight / 2.0);
    // The gradient spans the whole bar, so a partly filled one shows its beginning, not a squeezed
    // copy of it all.
    painter.fillPath(track, AppThemes::accentGradient(_theme, bar.topLeft(), bar.topRight(), 0.5));
}

QColor PrompterIndicators::textColor(const QColor &surface) const
{
    return AppThemeColors::indicatorText(surface, _controller.indicatorOpacity, _controller.backgroundColor);
}

void PrompterIndicators::drawCard(QPainter &painter, const QRect &box, const QString &label) const
{
    QPainterPath card;
    card.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.fillPath(card, _card);
    drawRimmedText(painter, box.adjusted(4, 0, -4, -6), Qt::AlignHCenter | Qt::AlignBottom, label,
                   textColor(_card), pixelFont(font(), labelFontSize));
}

} // namespace kestrova
