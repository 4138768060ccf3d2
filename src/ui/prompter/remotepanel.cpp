/*
 * Fills its area with the control box on top and a set of touch buttons below, and turns each tap
 * into a command for the input handler. Fixed tables say which face an action has and where it
 * stands; _buildButtons makes the buttons from them and _placeButtons gives them their geometry. A
 * resize only places them again, unless it switches between the wide and the narrow layout, which
 * changes the styles and so needs new buttons. The pause button gets its face from the
 * controller's state, and a change there places the buttons again.
 */
#include "prompter/remotepanel.h"

#include "i18n/apptranslations.h"
#include "prompter/promptercontroller.h"
#include "prompter/remotebutton.h"
#include "theme/appthemes.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>

namespace kestrova {

namespace {

// A window at least this wide (logical pixels) takes the wide layout even in portrait.
constexpr int wideLayoutMinWidth = 800;

// Shade 400 of the Material colours that mark the button groups.
const QColor amber400(0xFF, 0xCA, 0x28);
const QColor orange400(0xFF, 0xA7, 0x26);
const QColor green400(0x66, 0xBB, 0x6A);
const QColor red400(0xEF, 0x53, 0x50);
const QColor cyan400(0x26, 0xC6, 0xDA);

struct ButtonFace
{
    const char *labelKey;
    MaterialIcon::Glyph icon;
    int quarterTurns;
    QColor iconColor;
};

// Every button but the pause button, whose face follows the pause flag.
const QHash<PrompterActions, ButtonFace> &buttonFaces()
{
    // placeRow uses the button it looks up without testing for null, so every action in the lists
    // below needs an entry here.
    static const QHash<PrompterActions, ButtonFace> faces{
        {PrompterActions::scrollDown, {"prompterPanelScrollDown", MaterialIcon::arrowDownward, 0, amber400}},
        {PrompterActions::scrollUp, {"prompterPanelScrollUp", MaterialIcon::arrowUpward, 0, amber400}},
        {PrompterActions::skipDown, {"prompterPanelSkipDown", MaterialIcon::arrowDropDown, 0, orange400}},
        {PrompterActions::skipUp, {"prompterPanelSkipUp", MaterialIcon::arrowDropUp, 0, orange400}},
        {PrompterActions::toStart, {"prompterPanelTopScript", MaterialIcon::skipPrevious, 1, orange400}},
        {PrompterActions::toEnd, {"prompterPanelBottomScript", MaterialIcon::skipNext, 1, orange400}},
        {PrompterActions::previousScript, {"prompterPanelPreviousScript", MaterialIcon::skipPrevious, 0, green400}},
        {PrompterActions::nextScript, {"prompterPanelNextScript", MaterialIcon::skipNext, 0, green400}},
        {PrompterActions::previousBookmark, {"prompterPanelPreviousBookmark", MaterialIcon::fastRewind, 0, cyan400}},
        {PrompterActions::nextBookmark, {"prompterPanelNextBookmark", MaterialIcon::fastForward, 0, cyan400}},
    };
    return faces;
}

// The order is the position: the first two form the upper row, the last two the lower one, left
// before right. gridStyle names the same places by action, so both must change together.
const QList<PrompterActions> gridActions{PrompterActions::scrollDown, PrompterActions::scrollUp,
                                         PrompterActions::skipDown, PrompterActions::skipUp};
// These are the same six actions as in the two narrow lists together. All buttons are created in
// either layout, so one left out of a layout's lists would exist there without being placed.
const QList<PrompterActions> wideRowActions{PrompterActions::previousBookmark, PrompterActions::toStart,
                                            PrompterActions::previousScript, PrompterActions::nextScript,
                                            PrompterActions::toEnd, PrompterActions::nextBookmark};
const QList<PrompterActions> narrowTopActions{PrompterActions::toStart, PrompterActions::previousScript,
                                              PrompterActions::nextScript, PrompterActions::toEnd};
const QList<PrompterActions> narrowBottomActions{PrompterActions::previousBookmark, PrompterActions::nextBookmark};

// Space between the symbol's disc and the label of a grid button.
constexpr double labelGap = 4;

// Grid buttons keep their content in the outer corner of their quarter, clear of the pause button.
RemoteButton::Style gridStyle(PrompterActions action, double iconSize)
{
    RemoteButton::Style style;
    style.iconSize = iconSize;
    const bool left = action == PrompterActions::scrollDown || action == PrompterActions::skipDown;
    const bool upperRow = action == PrompterActions::scrollDown || action == PrompterActions::scrollUp;
    // The 16 is the disc's margin of 8 on both sides, which remotebutton.cpp adds to the symbol. A
    // symbol of 42 gives 42 + 16 + 4 = 62.
    const double discAndGap = iconSize + 16 + labelGap;
    RelativeNullRect &icon = style.iconPosition;
    RelativeNullRect &label = style.labelPosition;
    (left ? icon.left : icon.right) = 0;
    (left ? label.left : label.right) = 0;
    if (upperRow) {
        icon.top = 0;
        label.top = discAndGap;
    } else {
        label.bottom = discAndGap;
        icon.bottom = 0;
    }
    return style;
}

// Row buttons: symbol centred, label along the bottom.
RemoteButton::Style rowStyle(double iconSize)
{
    RemoteButton::Style style;
    style.iconSize = iconSize;
    style.labelPosition = {0.0, std::nullopt, 0.0, 0.0};
    return style;
}

RemoteButton::Style pauseStyle(bool wide)
{
    RemoteButton::Style style;
    style.iconPosition.top = 0;
    style.labelPosition.bottom = 0;
    // The ring margins enlarge the area that takes presses, since hitButton tests the ring's
    // outline. In the wide layout they add 256 to the width and 72 to the height that sizeHint
    // asks for.
    if (wide) {
        style.iconSize = 48;
        style.labelFontSize = 12;
        style.ringPadding = QMargins(128, 36, 128, 36);
    } else {
        style.iconSize = 72;
        style.labelFontSize = 18;
        style.round = true;
        style.ringPadding = QMargins(64, 64, 64, 64);
    }
    return style;
}

RemoteButton::Style styleFor(PrompterActions action, bool wide)
{
    if (action == PrompterActions::togglePause)
        return pauseStyle(wide);
    if (gridActions.contains(action))
        return gridStyle(action, wide ? 42 : 48);
    return rowStyle(wide ? 36 : 48);
}

// Splits `rect` into equal cells side by side, one per action.
void placeRow(const QHash<PrompterActions, RemoteButton *> &buttons, const QList<PrompterActions> &actions,
              const QRect &rect)
{
    for (int i = 0; i < actions.size(); ++i) {
        // Both edges are computed from the full width, so rounding leaves no gap and the last cell
        // ends at the right edge. Six cells in 100 pixels start at 0, 16, 33, 50, 66 and 83.
        const int left = rect.left() + rect.width() * i / actions.size();
        const int right = rect.left() + rect.width() * (i + 1) / actions.size();
        buttons.value(actions.at(i))->setGeometry(left, rect.top(), right - left, rect.height());
    }
}

// The two-by-two grid with the pause button over its middle.
void placeGrid(const QHash<PrompterActions, RemoteButton *> &buttons, const QRect &rect)
{
    const int middle = rect.top() + rect.height() / 2;
    placeRow(buttons, gridActions.mid(0, 2), QRect(rect.left(), rect.top(), rect.width(), middle - rect.top()));
    // QRect::bottom() is one less than top plus height, hence the + 1. At a height of 301 the
    // upper row gets 150 pixels and the lower one 151.
    placeRow(buttons, gridActions.mid(2, 2), QRect(rect.left(), middle, rect.width(), rect.bottom() + 1 - middle));
    RemoteButton *pause = buttons.value(PrompterActions::togglePause);
    const QSize size = pause->sizeHint().boundedTo(rect.size());
    pause->setGeometry(QRect(rect.topLeft() + QPoint((rect.width() - size.width()) / 2, (rect.height() - size.height()) / 2), size));
    // The pause button overlaps the grid buttons around it, so it must be topmost to be seen whole
    // and to get the presses on its area.
    pause->raise();
}

} // namespace

RemotePanel::RemotePanel(PrompterController &controller, const ControlBoxBuilder &buildControlBox,
                         InputHandler onInput, QWidget *parent)
    : QWidget(parent)
    , _controller(controller)
    , _onInput(std::move(onInput))
    , _theme(AppThemes::getThemeData())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    _controlBox = new QWidget(this);
    auto *row = new QHBoxLayout(_controlBox);
    row->setContentsMargins(0, 0, 0, 0);
    const auto [controls, alignEnd] = buildControlBox(true);
    // A stretch in front pushes the controls to the end of the row; one behind them keeps them at
    // the start.
    if (alignEnd)
        row->addStretch();
    for (QWidget *control : controls)
        row->addWidget(control);
    if (!alignEnd)
        row->addStretch();

    // Has to be set before the buttons are built, because it selects their styles. If a later size
    // asks for the other layout, resizeEvent rebuilds them.
    _wideLayout = isWideLayout(size());
    _buildButtons();
    _controller.watch(this, [this] { _updatePauseButton(); }, PrompterController::widgetIdTogglePauseButtonDirty);
}

// 1024 x 1366 is wide because of its width alone, 700 x 500 because it is landscape, and 600 x 900
// is narrow.
bool RemotePanel::isWideLayout(const QSize &size)
{
    return size.width() > size.height() || size.width() > wideLayoutMinWidth;
}

void RemotePanel::setTheme(const AppThemeData &theme)
{
    _theme = theme;
    for (RemoteButton *button : std::as_const(_buttons))
        button->setTheme(theme);
}

// Replaces all buttons, so a pointer taken from button() must not be kept across a change of
// layout.
void RemotePanel::_buildButtons()
{
    // Hidden at once but deleted from the event loop, so that an event the old buttons are still
    // handling can finish.
    if (_buttonArea) {
        _buttonArea->hide();
        _buttonArea->deleteLater();
    }
    _buttons.clear();
    _buttonArea = new QWidget(this);
    for (auto face = buttonFaces().cbegin(); face != buttonFaces().cend(); ++face) {
        RemoteButton::Style style = styleFor(face.key(), _wideLayout);
        style.quarterTurns = face->quarterTurns;
        _buttons.insert(face.key(), new RemoteButton(face->icon, face->iconColor,
                                                     AppTranslations::tr(QString::fromLatin1(face->labelKey)), style,
                                                     _buttonArea));
    }
    _buttons.insert(PrompterActions::togglePause,
                    new RemoteButton(MaterialIcon::pause, red400, QString(), pauseStyle(_wideLayout), _buttonArea));
    for (auto button = _buttons.cbegin(); button != _buttons.cend(); ++button) {
        button.value()->setTheme(_theme);
        button.value()->onTap = [this, action = button.key()] {
            if (_onInput)
                _onInput(PanelInputCommand(action));
        };
    }
    // The pause button was created without a label. It gets one before the placing, which relies
    // on its size hint.
    _updatePauseButton();
    _placeButtons();
    // A child added to a parent that is already visible stays hidden until it is shown.
    _buttonArea->show();
}

void RemotePanel::_placeButtons()
{
    const int controlBoxHeight = _controlBox->sizeHint().height();
    _controlBox->setGeometry(0, 0, width(), controlBoxHeight);
    _buttonArea->setGeometry(0, controlBoxHeight, width(), std::max(0, height() - controlBoxHeight));
    const QRect area = _buttonArea->rect();
    if (_wideLayout) {
        const int upper = area.height() * 2 / 3;
        placeGrid(_buttons, QRect(0, 0, area.width(), upper));
        placeRow(_buttons, wideRowActions, QRect(0, upper, area.width(), area.height() - upper));
    } else {
        // Integer division leaves the remainder to the lower bands: a height of 801 gives a top
        // row of 200, a grid of 400 and a bottom row of 201.
        const int top = area.height() / 4;
        const int bottom = area.height() * 3 / 4;
        placeRow(_buttons, narrowTopActions, QRect(0, 0, area.width(), top));
        placeGrid(_buttons, QRect(0, top, area.width(), bottom - top));
        placeRow(_buttons, narrowBottomActions, QRect(0, bottom, area.width(), area.height() - bottom));
    }
}

// The readiness test comes first, so the script state is read only once it is available; until
// then the script counts as running.
bool RemotePanel::_isPaused() const
{
    return _controller.isScriptStateReady() && _controller.scriptState().isPaused;
}

void RemotePanel::_updatePauseButton()
{
    RemoteButton *pause = _buttons.value(PrompterActions::togglePause);
    if (!pause)
        return;
    // The face shows what a tap will do, not the current state: a green play symbol while paused,
    // a red pause symbol while running.
    const bool paused = _isPaused();
    pause->setFace(paused ? MaterialIcon::playArrow : MaterialIcon::pause, paused ? green400 : red400,
                   AppTranslations::tr(paused ? QStringLiteral("prompterPanelToggleStart")
                                              : QStringLiteral("prompterPanelTogglePause")));
    // The label's width decides the pause button's size.
    if (_buttonArea && _buttonArea->width() > 0)
        _placeButtons();
}

void RemotePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient background(rect().topLeft(), rect().bottomRight());
    background.setStops(RemoteButton::darkStops());
    painter.fillRect(rect(), background);
}

void RemotePanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wide = isWideLayout(size());
    if (wide != _wideLayout) {
        _wideLayout = wide;
        _buildButtons();
    } else {
        _placeButtons();
    }
}

} // namespace kestrova
