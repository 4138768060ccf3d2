/*
 * Slides a card of child widgets in and out at one edge of its parent, the stack, with a grabber
 * that toggles it. One number drives everything: _controllerValue runs from 0 (open) to 1
 * (closed), the animation writes it, and _updateState() turns it into the slide offset, the
 * chevron's angle and the geometry. The offset is a share of _contentSize, so measureContent() has
 * to run before _updateState() whenever the content or the stack changes size.
 */
#include "widgets/slidepanel.h"

#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "theme/appthemecolors.h"
#include "theme/appthemes.h"
#include "widgets/slidepanelbutton.h"
#include "widgets/slidepanelgrabber.h"
#include "widgets/transparentscrollarea.h"

#include <QBoxLayout>
#include <QEasingCurve>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kestrova {

namespace {

// Time for the full way; a move that starts part way takes its share of it.
constexpr int durationMs = 500;
constexpr qreal panelCardRadius = 8.0;

} // namespace

// The panel starts at rest in its first state, without an animation. `stack` becomes the parent
// and must not be null, since its size is read and its events are watched.
SlidePanel::SlidePanel(const QList<QWidget *> &children, const SlidePanelOptions &options, QWidget *stack)
    : QWidget(stack)
    , _options(options)
    , _theme(AppThemes::getThemeData())
    , _card(new QWidget(this))
    , _grabber(new SlidePanelGrabber(options.anchor, this))
    , _animationController(new QVariantAnimation(this))
    , _controllerValue(options.initiallyOpen ? 0.0 : 1.0)
    , _isGrabberHidden(options.grabberAlwaysHidden || (options.hideGrabberWhenClosed && !options.initiallyOpen))
{
    // Children stand in a column (left, right) or a row (top, bottom), stretched across.
    auto *box = new QBoxLayout(isVertical() ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    box->setContentsMargins(6, 6, 6, 6);
    box->setSpacing(4);
    // The children's box goes straight onto the card, or onto the widget inside the scroll area
    // when the panel scrolls.
    QWidget *holder = _card;
    if (_options.scrollable) {
        QScrollArea *scroll = transparentScrollArea(_card);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(isVertical() ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        scroll->setVerticalScrollBarPolicy(isVertical() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        holder = new QWidget(scroll);
        scroll->setWidget(holder);
        auto *cardLayout = new QVBoxLayout(_card);
        cardLayout->setContentsMargins(0, 0, 0, 0);
        cardLayout->addWidget(scroll);
    }
    holder->setLayout(box);
    for (QWidget *child : children) {
        // Reparenting hands the children over to the panel, which deletes them with itself.
        child->setParent(holder);
        box->addWidget(child);
    }

    if (_options.grabberAlwaysHidden)
        _grabber->setAttribute(Qt::WA_TransparentForMouseEvents);
    _grabber->setHidden(_isGrabberHidden);
    connect(_grabber, &SlidePanelGrabber::tapped, this, &SlidePanel::onGrabberTapped);

    // Toward closed the panel eases out exponentially; toward open the controller's exponential
    // ease-in runs backwards, which is the same ease-out in time. Every move starts from where
    // the panel is, so reversing one midway never jumps.
    _animationController->setEasingCurve(QEasingCurve::OutExpo);
    connect(_animationController, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // The clamp keeps the panel from sliding past either end, whatever the curve yields.
        _controllerValue = std::clamp(value.toDouble(), 0.0, 1.0);
        _updateState();
    });

    setAttribute(Qt::WA_Hover);
    // The stack's resizes arrive through eventFilter(), as a child gets no event of its own for
    // them.
    stack->installEventFilter(this);
    // The panel follows the application's theme when there is one.
    if (ControllerRegistry::instance().isRegistered<GlobalController>()) {
        GlobalController &global = ControllerRegistry::instance().find<GlobalController>();
        _theme = global.themeData();
        connect(&global, &GlobalController::themeChanged, this, &SlidePanel::setTheme);
    }
    setTheme(_theme);
    measureContent();
    _updateState();
}

void SlidePanel::setTheme(const AppThemeData &theme)
{
    _theme = theme;
    // The cached picture is keyed by the card's rectangle alone, so a new theme at the same size
    // would otherwise keep showing the old colours.
    _cardPicture.clear();
    const QColor text = AppThemes::getPrimaryTextColor(theme);
    _grabber->setColors(AppThemes::getBaseColor(theme.themeName, AppThemeColorType::normal), text);
    // The search goes down through the scroll area too, but reaches only the buttons present now.
    for (SlidePanelButton *button : _card->findChildren<SlidePanelButton *>())
        button->setTextColor(text);
    update();
}

void SlidePanel::togglePanelVisible()
{
    animateTo(isCompleted() ? 0.0 : 1.0);
}

// Like togglePanelVisible(), this neither calls onToggled nor changes the grabber's visibility;
// both belong to a tap on the grabber.
void SlidePanel::setPanelOpen(bool open)
{
    animateTo(open ? 0.0 : 1.0);
}

void SlidePanel::onGrabberTapped()
{
    // Read once before the move starts, because the callback and the grabber below need the state
    // from before the tap.
    const bool opening = isCompleted();
    animateTo(opening ? 0.0 : 1.0);
    if (_options.onToggled)
        _options.onToggled(opening);
    if (_options.hideGrabberWhenClosed)
        _toggleGrabberVisibility(opening);
}

void SlidePanel::animateTo(double target)
{
    // The old run must end before the new range is set, or it would go on moving the value.
    _animationController->stop();
    const double distance = std::abs(target - _controllerValue);
    // Already there: the geometry is still refreshed, but no animation starts.
    if (distance <= 0.0) {
        _updateState();
        return;
    }
    _animationController->setStartValue(_controllerValue);
    _animationController->setEndValue(target);
    // From 0.4 to 1 the distance is 0.6, so the move takes 300 ms. The lower bound keeps a tiny
    // distance from rounding to a duration of 0.
    _animationController->setDuration(std::max(1, int(std::lround(durationMs * distance))));
    _animationController->start();
}

void SlidePanel::_toggleGrabberVisibility(bool visible)
{
    // grabberAlwaysHidden wins over any request to show it.
    _isGrabberHidden = _options.grabberAlwaysHidden || !visible;
    _grabber->setHidden(_isGrabberHidden);
    update();
}

// With a content size of 200 and a value of 0.25 the offset is -50 and the chevron is turned by 45
// degrees. The offset runs from 0 (open) to minus the content size (closed).
void SlidePanel::_updateState()
{
    _slideOffset = -(_controllerValue * _contentSize);
    _chevronAngle = _controllerValue * std::numbers::pi;
    _grabber->setAngle(_chevronAngle);
    reposition();
    update();
}

QSize SlidePanel::contentHint() const
{
    // A scroll area's own hint stops at a few hundred pixels; the panel wants its content's.
    if (const auto *scroll = _card->findChild<QScrollArea *>(); scroll && scroll->widget())
        return scroll->widget()->sizeHint();
    return _card->sizeHint();
}

// Sets how far the panel travels: the content's extent away from the edge plus the margins on that
// axis. The grabber is not part of it, which is why it stays in view when the panel is closed.
void SlidePanel::measureContent()
{
    const QSize hint = contentHint();
    const QMargins &m = _options.margin;
    _contentSize = isVertical() ? hint.width() + m.left() + m.right() : hint.height() + m.top() + m.bottom();
    // A panel cut short by its stack scrolls: the scroll bar takes room beside the buttons, not theirs.
    const QWidget *stack = parentWidget();
    if (_options.scrollable && stack) {
        // Compares the other axis, along the edge: content 500 high with its margins in a stack
        // 400 high is cut, so a left or right panel grows wider by one scroll bar.
        const bool cut = isVertical() ? hint.height() + m.top() + m.bottom() > stack->height()
                                      : hint.width() + m.left() + m.right() > stack->width();
        if (cut)
            _contentSize += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    }
}

// The card is the widget's area less the grabber's strip on the inner side, less the margins. A
// hidden grabber keeps its size, so its strip stays reserved and the card does not jump when it
// shows or hides.
QRect SlidePanel::cardRect() const
{
    const int grab = isVertical() ? _grabber->width() : _grabber->height();
    QRect area = rect();
    switch (_options.anchor) {
    case Anchor::left:
        // right() is the last pixel inside: a width of 230 and a grabber of 30 give 229 - 30 =
        // 199, so 200 remain.
        area.setRight(area.right() - grab);
        break;
    case Anchor::right:
        area.setLeft(area.left() + grab);
        break;
    case Anchor::top:
        area.setBottom(area.bottom() - grab);
        break;
    case Anchor::bottom:
        area.setTop(area.top() + grab);
        break;
    }
    return area.marginsRemoved(_options.margin);
}

void SlidePanel::reposition()
{
    const QWidget *stack = parentWidget();
    const QSize hint = contentHint();
    const QMargins &m = _options.margin;
    const QSize grab = _grabber->size();
    const int offset = int(std::lround(_slideOffset));
    int w = 0;
    int h = 0;
    if (isVertical()) {
        w = int(_contentSize) + grab.width();
        // At least as high as the grabber, so a short card does not cut it off.
        h = std::max(hint.height() + m.top() + m.bottom(), grab.height());
        // A scrolling panel is held to the stack's size and scrolls the rest.
        if (_options.scrollable)
            h = std::min(h, stack->height());
    } else {
        w = std::max(hint.width() + m.left() + m.right(), grab.width());
        h = int(_contentSize) + grab.height();
        if (_options.scrollable)
            w = std::min(w, stack->width());
    }
    // Gives the position along the edge: a panel of 200 centred in a span of 600 starts at 200.
    auto along = [this](int span, int size) {
        switch (_options.panelAlignment) {
        case PanelAlignment::start:
            return 0;
        case PanelAlignment::center:
            return (span - size) / 2;
        case PanelAlignment::end:
            return span - size;
        }
        return 0;
    };
    QRect frame;
    switch (_options.anchor) {
    case Anchor::left:
        frame = QRect(offset, along(stack->height(), h), w, h);
        break;
    case Anchor::right:
        // The offset is zero or negative, so subtracting it pushes the panel out to the right. In
        // a stack 800 wide, a panel of 230 with offset -200 starts at 770 and leaves the grabber's
        // 30 pixels in view. The left and top cases add it instead.
        frame = QRect(stack->width() - w - offset, along(stack->height(), h), w, h);
        break;
    case Anchor::top:
        frame = QRect(along(stack->width(), w), offset, w, h);
        break;
    case Anchor::bottom:
        frame = QRect(along(stack->width(), w), stack->height() - h - offset, w, h);
        break;
    }
    setGeometry(frame);
    // cardRect() reads the widget's own size, so this has to follow setGeometry().
    _card->setGeometry(cardRect());
    // The grabber sits on the card's inner side, centred across.
    switch (_options.anchor) {
    case Anchor::left:
        _grabber->move(w - grab.width(), (h - grab.height()) / 2);
        break;
    case Anchor::right:
        _grabber->move(0, (h - grab.height()) / 2);
        break;
    case Anchor::top:
        _grabber->move((w - grab.width()) / 2, h - grab.height());
        break;
    case Anchor::bottom:
        _grabber->move((w - grab.width()) / 2, 0);
        break;
    }
}

bool SlidePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        measureContent();
        _updateState();
    }
    // The event is passed on, so the stack still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void SlidePanel::paintEvent(QPaintEvent *)
{
    // Over the prompter's moving text this runs every frame.
    QPainter painter(this);
    const QRect card = cardRect();
    // A slide moves the widget without changing this rectangle, so the picture is reused
    // throughout the animation and renderCard() runs only for a new size, pixel ratio or theme.
    _cardPicture.draw(painter, *this, card, [this, &card](QPainter &target) { renderCard(target, card); });
}

void SlidePanel::renderCard(QPainter &painter, const QRectF &card) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    // A soft shadow in proportion to the elevation.
    for (int i = int(std::ceil(_options.elevation)); i > 0; --i) {
        QPainterPath shadow;
        // Layers are drawn from the largest to the smallest and overlap, so the shadow darkens
        // toward the card. At elevation 4 the outermost reaches 2 to each side and 4 below; at 0
        // there is none.
        shadow.addRoundedRect(card.adjusted(-i / 2.0, 0, i / 2.0, i), panelCardRadius + i / 2.0, panelCardRadius + i / 2.0);
        painter.fillPath(shadow, QColor(0, 0, 0, 14));
    }
    QPainterPath shape;
    shape.addRoundedRect(card, panelCardRadius, panelCardRadius);
    // Opaque in every mode, so text under a floating panel never runs through its labels.
    const AppThemeColors::Card colors = AppThemeColors::slidePanel(_theme);
    QLinearGradient fill(card.topLeft(), card.bottomLeft());
    fill.setColorAt(0, colors.top);
    fill.setColorAt(1, colors.bottom);
    painter.fillPath(shape, fill);
}

void SlidePanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (_measured)
        return;
    // Set before the timer fires, so hiding and showing the panel again in between does not queue
    // a second measurement.
    _measured = true;
    // Waits for the event loop, so that events already pending can settle the children's sizes
    // first. With `this` as context, the call is dropped if the panel is destroyed before then.
    QTimer::singleShot(0, this, [this] {
        measureContent();
        _updateState();
        if (_options.onSizeMeasured)
            _options.onSizeMeasured(isVertical() ? width() : height());
    });
}

// The strip left in view when the panel is closed still takes the mouse, so pointing at it brings
// the hidden grabber back.
void SlidePanel::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (_options.hideGrabberWhenClosed && isCompleted())
        _toggleGrabberVisibility(true);
}

void SlidePanel::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // An open panel keeps its grabber when the mouse leaves, or nothing would be left to close it
    // by.
    if (_options.hideGrabberWhenClosed && isCompleted())
        _toggleGrabberVisibility(false);
}

} // namespace kestrova
