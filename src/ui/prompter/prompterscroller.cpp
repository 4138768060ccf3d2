/*
 * Builds the layers of the running prompter and turns input into commands: keys, gestures, panel
 * buttons and menu entries end in the controller's handleInput. In the other direction, the
 * controller's updates by widget id refresh the pause button, the layer geometry and the remote
 * panel. Geometry is set by hand in layoutLayers, at the end of construction, on a resize and when
 * the main panel's height has been measured.
 */
#include "prompter/prompterscroller.h"

#include "app/globalcontroller.h"
#include "command/gestureinputcommand.h"
#include "command/keyboardinputcommand.h"
#include "command/panelinputcommand.h"
#include "i18n/apptranslations.h"
#include "input/customgesturelistener.h"
#include "input/customshortcutmanager.h"
#include "misc/mischelper.h"
#include "prompter/promptercontrolbox.h"
#include "prompter/promptercontroller.h"
#include "prompter/prompterlineview.h"
#include "prompter/prompterpanelstack.h"
#include "prompter/remotepanel.h"
#include "theme/appthemes.h"
#include "widgets/slidepanel.h"
#include "widgets/slidepanelbutton.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <cmath>

namespace kestrova {

namespace {

constexpr int menuTitleWidth = 320;

// Persists whether a panel was left open.
std::function<void(bool)> rememberOpen(GlobalController &global, std::optional<bool> AppSettings::*setting)
{
    // The pointer to member lets one function serve all three panels. The settings object is held
    // by reference, so it has to outlive the panels that call this.
    return [&global, setting](bool open) {
        global.appSettings.*setting = open;
        // The value is already set in memory, so a failed save is logged and the choice still
        // holds for this run.
        try {
            global.persistAppSettings();
        } catch (const std::exception &error) {
            GlobalController::appLogger().e(QString::fromUtf8(error.what()));
        }
    };
}

// Every gesture on the prompter view is a command record for the controller.
CustomGestureListener::Callbacks gestureCallbacks(const QPointer<PrompterController> &controller)
{
    return CustomGestureListener::Callbacks::forAll([controller](InputGestureTypes type) {
        if (controller)
            controller->handleInput(GestureInputCommand(type));
    });
}

QWidget *buttonGroup(QBoxLayout::Direction direction, const QList<QWidget *> &buttons)
{
    auto *group = new QWidget;
    // Giving the layout its widget here makes the group the parent of the buttons added below; the
    // group itself has no parent until the caller hands it on.
    auto *layout = new QBoxLayout(direction, group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(PrompterScroller::panelGap);
    for (QWidget *button : buttons)
        layout->addWidget(button);
    return group;
}

} // namespace

// Members are created in the order of their declaration, which the gesture listener relies on: it
// is given the line view and the guarded controller. Sibling widgets made later lie above earlier
// ones, so the panels have to follow the control box and the remote panel comes last.
PrompterScroller::PrompterScroller(PrompterController &controller, GlobalController &global, QWidget *parent)
    : QWidget(parent),
      _controller(&controller),
      _global(global),
      _lineView(new PrompterLineView(controller)),
      _gestures(new CustomGestureListener(_lineView, gestureCallbacks(_controller), this)),
      _controlBox(new PrompterControlBox(controller, global, false, this))
{
    setFocusPolicy(Qt::StrongFocus);
    // Every key-down, auto-repeats and Tab included, is the prompter's.
    new CustomShortcutManager(this, [this](QWidget *, const QKeyEvent &event) {
        if (!_controller)
            return;
        // A key that stands for no command gives an empty result and is dropped here.
        if (const auto command = KeyboardInputCommand::fromKeyEvent(event))
            _controller->handleInput(*command);
    });
    // On a host the panel and button pointers stay null, which layoutLayers has to allow for.
    if (controller.prompterMode() != PrompterModes::host)
        buildPanels();
    controller.watch(this, [this] { updateRemotePanel(); }, PrompterController::widgetIdRemoteLayoutVisibleDirty);
    updateRemotePanel();
    layoutLayers();
}

// Compares the wanted state with the panel that exists and acts only on a difference, so repeated
// updates do no harm. An unset setting counts as not shown: with no panel there, such a call
// returns at once.
void PrompterScroller::updateRemotePanel()
{
    const bool shown = (GlobalController::appProfile().profileMode == ProfileModes::remote || _global.developerMode)
                       && _global.appSettings.lastPrompterRemoteLayoutShown.value_or(false);
    if (shown == bool(_remotePanel) || !_controller)
        return;
    if (_remotePanel) {
        // Its switch button, still on the call stack, took it away.
        _remotePanel->hide();
        _remotePanel->deleteLater();
        // Cleared right away although the widget lives until the event loop deletes it, so that
        // layoutLayers and the next update see no panel.
        _remotePanel = nullptr;
        // The focus may have been inside the panel; the scroller needs it back for keys to reach
        // the shortcut manager.
        setFocus(Qt::OtherFocusReason);
        return;
    }
    PrompterController &controller = *_controller;
    const QPointer<PrompterController> guard(_controller);
    GlobalController &global = _global;
    _remotePanel = new RemotePanel(
        controller,
        [&controller, &global](bool remoteLayoutShown) {
            auto *box = new PrompterControlBox(controller, global, remoteLayoutShown);
            return RemotePanel::ControlBox{{box}, box->alignsToEnd()};
        },
        [guard](const PanelInputCommand &command) {
            if (guard)
                guard->handleInput(command);
        },
        this);
    _remotePanel->setTheme(_global.themeData());
    _remotePanel->setGeometry(rect());
    // Needed when the scroller is already on screen, as a child added then does not appear by
    // itself.
    _remotePanel->show();
}

// Called once, from the constructor, while the controller is sure to exist. The buttons must be
// made before the panels that take them in.
void PrompterScroller::buildPanels()
{
    PrompterController &controller = *_controller;
    const AppSettings &settings = _global.appSettings;
    const bool hideGrabber = settings.hideScrollingControlsWhenMinimized.value_or(false);

    _pauseButton = actionButton(QStringLiteral("prompterPanelTogglePause"), MaterialIcon::pauseCircle, 0,
                                int(PrompterActions::togglePause));
    // Twice the natural width with the first label, for example 160 for a hint of 80. It is taken
    // before the text can change, so switching labels does not move this minimum.
    _pauseButton->setMinimumWidth(2 * _pauseButton->sizeHint().width());
    updatePauseButton();
    controller.watch(_pauseButton, [this] { updatePauseButton(); }, PrompterController::widgetIdTogglePauseButtonDirty);
    QWidget *mainRow = buttonGroup(
        QBoxLayout::LeftToRight,
        {actionButton(QStringLiteral("prompterPanelScrollDown"), MaterialIcon::arrowCircleDown, 0,
                      int(PrompterActions::scrollDown)),
         _pauseButton,
         actionButton(QStringLiteral("prompterPanelScrollUp"), MaterialIcon::arrowCircleUp, 0,
                      int(PrompterActions::scrollUp))});
    // Index 1 is the pause button, which gets all the spare width of the row; its neighbours keep
    // a stretch of 0. The cast holds because buttonGroup installs a QBoxLayout.
    static_cast<QBoxLayout *>(mainRow->layout())->setStretch(1, 1);

    _mainBox = new PrompterPanelStack(this);
    SlidePanelOptions mainOptions;
    mainOptions.anchor = Anchor::bottom;
    mainOptions.panelAlignment = PanelAlignment::center;
    mainOptions.elevation = 0;
    mainOptions.scrollable = false;
    mainOptions.initiallyOpen = settings.lastPrompterMainSlidePanelOpened.value_or(true);
    mainOptions.hideGrabberWhenClosed = hideGrabber;
    mainOptions.onToggled = rememberOpen(_global, &AppSettings::lastPrompterMainSlidePanelOpened);
    // The height is kept in the controller, so a scroller built later for the same controller has
    // it from the start and does not measure again. Otherwise the callback stores it and marks the
    // panel's widget id, which the watch below answers with layoutLayers.
    if (!controller.mainSlidePanelHeight) {
        const QPointer<PrompterController> guard(_controller);
        mainOptions.onSizeMeasured = [guard](double size) {
            if (!guard)
                return;
            guard->mainSlidePanelHeight = size;
            guard->updateMarkDirty({PrompterController::widgetIdMainSlidePanelDirty});
        };
    }
    _mainPanel = new SlidePanel({mainRow}, mainOptions, _mainBox);
    _mainPanel->setTheme(_global.themeData());
    _mainBox->addPanel(_mainPanel);
    controller.watch(this, [this] { layoutLayers(); }, PrompterController::widgetIdMainSlidePanelDirty);

    // The action -1 leaves this button and the scripts button without a tap handler. They open
    // their menu on the press instead, which supplies the position to place it at.
    _bookmarksButton = actionButton(QStringLiteral("prompterPanelBookmarks"), MaterialIcon::bookmarks, 0, -1);
    _bookmarksButton->setToolTip(QString());
    _bookmarksButton->onTapDown = [this](const QPoint &globalPosition) {
        // The script state is read only once the controller reports it ready; a press before that
        // is ignored.
        if (!_controller || !_controller->isScriptStateReady())
            return;
        const ScriptState &state = _controller->scriptState();
        if (state.bookmarkMenuEntries.isEmpty()) {
            MiscHelper::showSnackbar(AppTranslations::tr(QStringLiteral("prompterPanelBookmarksNoBookmarks")));
            return;
        }
        showMenu(state.bookmarkMenuEntries, state.activeBookmarkIndex, globalPosition);
    };
    _scriptsButton = actionButton(QStringLiteral("prompterPanelScripts"), MaterialIcon::fileCopy, 0, -1);
    _scriptsButton->setToolTip(QString());
    _scriptsButton->onTapDown = [this](const QPoint &globalPosition) {
        if (_controller)
            showMenu(_controller->scriptMenuEntries, _controller->activeScriptIndex(), globalPosition);
    };

    _sideStack = new PrompterPanelStack(this);
    // Both side panels start from a copy of these options and differ in anchor, remembered state
    // and the setting they write.
    SlidePanelOptions sideOptions;
    sideOptions.panelAlignment = PanelAlignment::center;
    sideOptions.elevation = 0;
    sideOptions.scrollable = true;
    sideOptions.hideGrabberWhenClosed = hideGrabber;

    SlidePanelOptions leftOptions = sideOptions;
    leftOptions.anchor = Anchor::left;
    leftOptions.initiallyOpen = settings.lastPrompterLeftSlidePanelOpened.value_or(true);
    leftOptions.onToggled = rememberOpen(_global, &AppSettings::lastPrompterLeftSlidePanelOpened);
    _leftPanel = new SlidePanel({buttonGroup(QBoxLayout::TopToBottom, {_bookmarksButton, _scriptsButton})},
                                leftOptions, _sideStack);

    SlidePanelOptions rightOptions = sideOptions;
    rightOptions.anchor = Anchor::right;
    rightOptions.initiallyOpen = settings.lastPrompterRightSlidePanelOpened.value_or(true);
    rightOptions.onToggled = rememberOpen(_global, &AppSettings::lastPrompterRightSlidePanelOpened);
    // Some glyphs serve two buttons by rotation: the arrow of skipDown, given 2 quarter turns,
    // points the other way for skipUp.
    _rightPanel = new SlidePanel(
        {buttonGroup(QBoxLayout::TopToBottom,
                     {actionButton(QStringLiteral("prompterPanelSkipUp"), MaterialIcon::arrowDropDownCircle, 2,
                                   int(PrompterActions::skipUp)),
                      actionButton(QStringLiteral("prompterPanelSkipDown"), MaterialIcon::arrowDropDownCircle, 0,
                                   int(PrompterActions::skipDown)),
                      actionButton(QStringLiteral("prompterPanelTopScript"), MaterialIcon::skipPrevious, 1,
                                   int(PrompterActions::toStart)),
                      actionButton(QStringLiteral("prompterPanelBottomScript"), MaterialIcon::skipNext, 1,
                                   int(PrompterActions::toEnd)),
                      actionButton(QStringLiteral("prompterPanelPreviousBookmark"), MaterialIcon::fastRewind, 0,
                                   int(PrompterActions::previousBookmark)),
                      actionButton(QStringLiteral("prompterPanelNextBookmark"), MaterialIcon::fastForward, 0,
                                   int(PrompterActions::nextBookmark)),
                      actionButton(QStringLiteral("prompterPanelPreviousScript"), MaterialIcon::skipPrevious, 0,
                                   int(PrompterActions::previousScript)),
                      actionButton(QStringLiteral("prompterPanelNextScript"), MaterialIcon::skipNext, 0,
                                   int(PrompterActions::nextScript))})},
        rightOptions, _sideStack);
    for (SlidePanel *panel : {_leftPanel, _rightPanel}) {
        panel->setTheme(_global.themeData());
        // The stack builds its mask from the panels added here; a panel left out would not get the
        // pointer.
        _sideStack->addPanel(panel);
    }
}

// The glyph and the action arrive as plain ints and are cast back to their enums here. A negative
// action gives a button without tooltip or tap handler, for the caller to fill in. The controller
// must still exist, as it is used for the tooltip without a test.
SlidePanelButton *PrompterScroller::actionButton(const QString &labelKey, int glyph, int quarterTurns, int action)
{
    auto *button = new SlidePanelButton(AppTranslations::tr(labelKey), MaterialIcon::Glyph(glyph));
    button->setQuarterTurns(quarterTurns);
    // A click must not take the keyboard focus away from the scroller, where the shortcuts are
    // handled.
    button->setFocusPolicy(Qt::NoFocus);
    button->setTextColor(AppThemes::getPrimaryTextColor(_global.themeData()));
    if (action >= 0) {
        const auto prompterAction = PrompterActions(action);
        button->setToolTip(_controller->getKeyboardShortcutTooltip(prompterAction));
        const QPointer<PrompterController> guard(_controller);
        button->onTap = [guard, prompterAction] {
            if (guard)
                guard->handleInput(PanelInputCommand(prompterAction));
        };
    }
    return button;
}

// The button names what a press will do, not the present state: while paused it shows the start
// text and the play glyph. Until the script state is ready it keeps the look it was created with.
void PrompterScroller::updatePauseButton()
{
    if (!_controller || !_controller->isScriptStateReady())
        return;
    const bool paused = _controller->scriptState().isPaused;
    _pauseButton->setText(AppTranslations::tr(paused ? QStringLiteral("prompterPanelToggleStart")
                                                     : QStringLiteral("prompterPanelTogglePause")));
    _pauseButton->setGlyph(paused ? MaterialIcon::playCircle : MaterialIcon::pauseCircle);
}

void PrompterScroller::showMenu(const QList<PrompterMenuEntry> &entries, int current, const QPoint &globalPosition)
{
    const QScreen *shown = screen() ? screen() : QGuiApplication::primaryScreen();
    // The place comes back as margins, of which only left and top are used for the popup.
    const QMarginsF place =
        PrompterController::calculateTapDownDetailsPosition(globalPosition, shown ? shown->geometry().size() : QSize());
    auto *menu = new QMenu(this);
    // Every call builds a new menu, which deletes itself on closing and so does not pile up under
    // the scroller.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: %1px; padding: 0 24px 0 32px; }")
                            .arg(int(PrompterMenuEntry::entryHeight)));
    const QFontMetrics metrics(menu->font());
    for (const PrompterMenuEntry &entry : entries) {
        // Titles are cut with an ellipsis at 320 pixels in the menu's own font, so that a long one
        // cannot stretch the menu.
        QAction *action = menu->addAction(metrics.elidedText(entry.title, Qt::ElideRight, menuTitleWidth));
        action->setCheckable(true);
        // Matched by the entry's value, not its place in the list; when none is equal to the
        // current one, no entry is checked.
        action->setChecked(entry.value == current);
        const QPointer<PrompterController> guard(_controller);
        // The popup returns at once and the choice comes later, when the caller's list may have
        // changed, so the handler carries its own copy of the command.
        const PanelInputCommand command = entry.command;
        connect(action, &QAction::triggered, this, [guard, command] {
            if (guard)
                guard->handleInput(command);
        });
    }
    menu->popup(QPoint(int(place.left()), int(place.top())));
}

void PrompterScroller::layoutLayers()
{
    _gestures->setGeometry(rect());
    if (_remotePanel)
        _remotePanel->setGeometry(rect());
    const QSize box = _controlBox->sizeHint();
    // A box aligned to the end sits flush with the right edge: 200 wide in a scroller of 1000, it
    // starts at 800.
    _controlBox->setGeometry(_controlBox->alignsToEnd() ? width() - box.width() : 0, 0, box.width(), box.height());
    if (!_mainBox)
        return;
    // Rounded up so that a fraction does not cut off the last pixel row: 71.2 becomes 72. Until a
    // height is known it is 0, and the side stack reaches down to the bottom.
    const int mainHeight = _controller && _controller->mainSlidePanelHeight
                               ? int(std::ceil(*_controller->mainSlidePanelHeight))
                               : 0;
    _mainBox->setGeometry(0, height() - mainHeight, width(), mainHeight);
    // The side panels get what is left between the control box and the main panel. With a height
    // of 800, a main panel of 72 and a box of 50, they start at 50 and are 678 high; in a window
    // only 100 high the difference would be -22, so it is held at 0.
    _sideStack->setGeometry(0, box.height(), width(), std::max(0, height() - mainHeight - box.height()));
}

void PrompterScroller::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutLayers();
}

// Taking the focus on showing lets the keys work without a click on the view first.
void PrompterScroller::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setFocus(Qt::OtherFocusReason);
}

} // namespace kestrova
