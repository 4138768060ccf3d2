#include "prompter/prompterindicators.h"

#include "i18n/apptranslations.h"
#include "misc/mischelper.h"
#include "prompter/promptercontroller.h"
#include "theme/appthemes.h"
#include "widgets/materialicon.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>

namespace kestrova {

namespace {

constexpr int spacing = 8;
constexpr int barHeight = 24;
constexpr int valueFontSize = 12;
constexpr int labelFontSize = 10;
constexpr int arrowSize = 16;
// Large text on its background (WCAG).
constexpr double minimumContrast = 3;

QFont pixelFont(const QFont &base, int pixelSize)
{
    QFont font(base);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

PrompterIndicators::PrompterIndicators(PrompterController &controller, const AppThemeData &theme, QWidget *parent)
    : QWidget(parent),
      _controller(controller),
      _theme(theme)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    controller.watch(this, [this] { update(); }, PrompterController::widgetIdProgressIndicatorDirty);
}

QString PrompterIndicators::formatTime(qint64 milliseconds)
{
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

int PrompterIndicators::barWidth() const
{
    const QScreen *shown = screen() ? screen() : QGuiApplication::primaryScreen();
    return shown ? shown->geometry().width() / 4 : 240;
}

QSize PrompterIndicators::sizeHint() const
{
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
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(_controller.indicatorOpacity);
    const ScriptState &state = _controller.scriptState();
    int x = 0;
    if (_controller.progressIndicatorType == ProgressIndicatorTypes::percentage) {
        const double percentage = _controller.scriptPercentage();
        const QRectF bar(0, (itemHeight - barHeight) / 2.0, barWidth(), barHeight);
        QPainterPath track;
        track.addRoundedRect(bar, barHeight / 2.0, barHeight / 2.0);
        QColor grey(Qt::gray);
        grey.setAlphaF(0.5);
        painter.fillPath(track, grey);
        if (percentage > 0) {
            QLinearGradient fill(bar.topLeft(), bar.topRight());
            QColor from = _theme.secondary;
            QColor to = _theme.primary;
            from.setAlphaF(0.5);
            to.setAlphaF(0.5);
            fill.setColorAt(0, from);
            fill.setColorAt(1, to);
            painter.save();
            painter.setClipPath(track);
            painter.fillRect(QRectF(bar.left(), bar.top(), bar.width() * percentage, bar.height()), fill);
            painter.restore();
        }
        painter.setPen(AppThemes::getPrimaryTextColor(_theme));
        painter.setFont(pixelFont(font(), valueFontSize));
        painter.drawText(bar, Qt::AlignCenter, percentageText(percentage));
        x += int(bar.width());
    } else {
        const QString label = AppTranslations::tr(_controller.progressIndicatorType == ProgressIndicatorTypes::elapsedTime
                                                      ? QStringLiteral("prompterIndicatorElapsedTimeLabel")
                                                      : QStringLiteral("prompterIndicatorRemainingTimeLabel"));
        drawItem(painter, QRect(x, 0, itemWidth, itemHeight), formatTime(_controller.timeProgress.timeProgress), label);
        x += itemWidth;
    }
    if (_controller.showSpeedIndicator) {
        x += spacing;
        drawItem(painter, QRect(x, 0, itemWidth, itemHeight), QString::number(state.speedIndex + 1),
                 AppTranslations::tr(QStringLiteral("prompterIndicatorSpeedLabel")));
        x += itemWidth;
    }
    if (_controller.showDirectionIndicator) {
        x += spacing;
        drawArrowItem(painter, QRect(x, 0, itemWidth, itemHeight), state.isMoveDownward,
                      AppTranslations::tr(QStringLiteral("prompterIndicatorDirectionLabel")));
    }
}

QColor PrompterIndicators::cardColor(const AppThemeData &theme)
{
    const QColor text = AppThemes::getPrimaryTextColor(theme);
    const bool lightText = AppThemes::relativeLuminance(text) > 0.5;
    QColor card = theme.primary.isValid() ? theme.primary : theme.palette.color(QPalette::Base);
    for (int step = 0; step < 16 && AppThemes::contrastRatio(card, text) < minimumContrast; ++step)
        card = lightText ? card.darker(120) : card.lighter(120);
    return card;
}

void PrompterIndicators::drawItem(QPainter &painter, const QRect &box, const QString &value,
                                  const QString &label) const
{
    QPainterPath card;
    card.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.fillPath(card, cardColor(_theme));
    painter.setPen(AppThemes::getPrimaryTextColor(_theme));
    painter.setFont(pixelFont(font(), valueFontSize));
    painter.drawText(box.adjusted(4, 6, -4, 0), Qt::AlignHCenter | Qt::AlignTop, value);
    painter.setFont(pixelFont(font(), labelFontSize));
    painter.drawText(box.adjusted(4, 0, -4, -6), Qt::AlignHCenter | Qt::AlignBottom, label);
}

void PrompterIndicators::drawArrowItem(QPainter &painter, const QRect &box, bool up, const QString &label) const
{
    drawItem(painter, box, QString(), label);
    const QPixmap arrow = MaterialIcon::pixmap(up ? MaterialIcon::arrowUpward : MaterialIcon::arrowDownward, arrowSize,
                                               AppThemes::getPrimaryTextColor(_theme), devicePixelRatioF());
    painter.drawPixmap(box.center().x() - arrowSize / 2, box.top() + 6, arrow);
}

} // namespace kestrova
