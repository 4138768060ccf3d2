// The prompter screen through the real widgets, headless: the route and its controller's
// lifecycle, the frame modes, the resize warning with "Restart Prompter", the closing order,
// the inputs of the screen, the indicators and the line pictures.
#include "kestrovaprompterscreentest.h"
#include "kestrovauitest.h"

#include "app/approutes.h"
#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "app/mainwindow.h"
#include "app/navigationport.h"
#include "app/windowmanagerport.h"
#include "command/gestureinputcommand.h"
#include "command/keyboardinputcommand.h"
#include "document/bookmarkembed.h"
#include "document/universaldocument.h"
#include "input/mediaeventservice.h"
#include "input/scriptedmediakeychannel.h"
#include "misc/mischelper.h"
#include "misc/scripteddialogport.h"
#include "platform/scriptedscreenwakelock.h"
#include "prompter/displayframeticker.h"
#include "prompter/prompterbutton.h"
#include "prompter/promptercontrolbox.h"
#include "prompter/promptercontroller.h"
#include "prompter/prompterindicators.h"
#include "prompter/prompterlinecache.h"
#include "prompter/prompterlineview.h"
#include "prompter/prompterloadingview.h"
#include "prompter/prompterpage.h"
#include "prompter/prompterscroller.h"
#include "prompter/remotebutton.h"
#include "prompter/remotepanel.h"
#include "properties/properties.h"
#include "theme/appthemes.h"
#include "widgets/slidepanel.h"
#include "widgets/slidepanelbutton.h"
#include "widgets/slidepanelgrabber.h"

#include <QMenu>
#include <QPushButton>

using namespace kestrova;

namespace {

// Records the window manager's calls in the shared event log.
class FakeWindowManager : public WindowManagerPort
{
public:
    // Keeps a reference to the caller's list, not a copy, so the list must outlive this object.
    // Other parts of a test append to the same list, and so the order between window calls and
    // theirs can be compared.
    explicit FakeWindowManager(QStringList &events) : _events(events) {}

    bool isMaximized() const override { return maximized; }
    // Logs and sets the flag without waiting for anything, so the task is already finished when
    // the caller awaits it.
    QCoro::Task<> maximize() override
    {
        _events.append(QStringLiteral("maximize"));
        maximized = true;
        co_return;
    }
    void restore() override
    {
        _events.append(QStringLiteral("restore"));
        maximized = false;
    }
    // Refuses without a log entry unless a test has set `prompterScreen`. An empty log therefore
    // stands for "nothing was done to the window", which the rows of frameModes_data() rely on.
    QCoro::Task<bool> enterPrompterScreen() override
    {
        if (!prompterScreen)
            co_return false;
        _events.append(QStringLiteral("enter screen"));
        onPrompterScreen = true;
        co_return true;
    }
    bool leavePrompterScreen() override
    {
        // Reads and clears the flag in one step: a leave without an earlier successful enter, or a
        // second leave, returns false and logs nothing.
        if (!std::exchange(onPrompterScreen, false))
            return false;
        _events.append(QStringLiteral("leave screen"));
        return true;
    }

    // Tests set this before opening to start with a maximised window; maximize() and restore()
    // then keep it up to date.
    bool maximized = false;
    // A prompter screen is chosen, connected and not the window's own.
    bool prompterScreen = false;
    // True from a successful enterPrompterScreen() until the next leavePrompterScreen().
    bool onPrompterScreen = false;

private:
    QStringList &_events;
};

// A document of scripts, each of `lineCount` numbered lines; `bookmarked` scripts get a
// bookmark line after their first line.
QString documentText(int scriptCount, int lineCount, bool bookmarked = false,
                     std::optional<int> activeScriptIndex = 0)
{
    auto document = UniversalDocument::empty(Properties::settingsDefaults());
    for (int s = 0; s < scriptCount; ++s) {
        Json content = Json::array();
        for (int i = 0; i < lineCount; ++i) {
            content.push_back(Json{{"insert", QStringLiteral("Script %1 line %2\n").arg(s).arg(i).toStdString()}});
            if (bookmarked && i == 0) {
                // A bookmark is an insert whose value is an object instead of text. It gets its
                // own newline insert below, so it stands on a separate line: a bookmarked script
                // of 40 lines has 41.
                content.push_back(Json{{"insert", Json{{"bookmark", BookmarkEmbed::data(QStringLiteral("Mark"),
                                                                                        std::nullopt)
                                                                        .toStdString()}}}});
                content.push_back(Json{{"insert", "\n"}});
            }
        }
        document.addScript(dumpJsonQ(content), QStringLiteral("Script %1").arg(s));
    }
    // Set after the scripts exist, so that the index refers to one of them. std::nullopt gives a
    // document without an active script.
    document.setActiveScriptIndex(activeScriptIndex);
    // The text is taken before close(), while the document still holds its scripts.
    const QString text = dumpJsonQ(document.toJson());
    document.close();
    return text;
}

} // namespace

// Tests of the prompter page in a real window. init() opens a fresh window for each test and data
// row, a test opens the prompter in it and reaches it through page() and controller(), and
// cleanup() closes the window. The fakes live as long as the class, so whatever they recorded has
// to be cleared in between.
class tst_PrompterScreen : public QObject, public PrompterScreenFixture
{
    Q_OBJECT

private:
    // Declared before `_windowManager`, whose initialiser takes a reference to it; members are
    // initialised in the order of declaration. closingOrder() also writes its cursor callback
    // here.
    QStringList _events;
    FakeWindowManager _windowManager{_events};
    // Not owned: the MediaEventService in the registry holds the channel through a unique_ptr.
    // This pointer only serves to script answers and to send events.
    ScriptedMediaKeyChannel *_mediaKeys = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        startProgram(_windowManager);
        _mediaKeys = new ScriptedMediaKeyChannel;
        // The answer is in place before the service receives the channel, so the permission
        // question is answered from the first call on.
        _mediaKeys->results.insert(QStringLiteral("isPermissionGranted"), true);
        ControllerRegistry::instance().put(std::make_unique<MediaEventService>(
            GlobalController::appLogger(), std::unique_ptr<MediaKeyChannel>(_mediaKeys)));
    }

    void init()
    {
        // One test object runs all the functions, so without this a log compared as a whole, such
        // as `_events` in frameModes(), would still hold the entries of the test before.
        _events.clear();
        _wakeLock.calls.clear();
        _mediaKeys->invoked.clear();
        _dialogs.snackbars.clear();
        _windowManager.maximized = false;
        _windowManager.prompterScreen = false;
        // Two tests switch developer mode on and do not switch it back themselves.
        ControllerRegistry::instance().find<GlobalController>().developerMode = false;
        // The pointer events below are sent to (300, 300), which this size keeps well inside the
        // line view.
        openWindow(QSize(1000, 700));
    }

    void cleanup()
    {
        // Removed before the window closes: the callbacks of the closing tests capture local
        // variables by reference, and those are gone once the test function has returned. Closing
        // a prompter that a failed test left open would otherwise write through them.
        PrompterController::setEditorCursorSync({});
        closeWindow();
    }

    void cleanupTestCase() { removePorts(); }

    void navigateOpensTheRouteOnceAndRuns()
    {
        PrompterController::navigate(-1, QStringLiteral("no"), false, documentText(1, 10));
        // A second request while the first waits, and one while the prompter is shown, do nothing.
        PrompterController::navigate(-1, QStringLiteral("no"), false, documentText(1, 10));
        QVERIFY(QTest::qWaitFor([] { return NavigationPort::instance().currentRoute() == AppRoutes::prompter; }, 5000));
        PrompterController::navigate(-1, QStringLiteral("no"), false, documentText(1, 10));
        // That something does not happen cannot be polled for, so a wrongly accepted request gets
        // a fixed time to push its route. The stack then holds the editor and one prompter.
        QTest::qWait(300);
        QCOMPARE(NavigationPort::instance().stack().size(), 2);

        QVERIFY(page());
        // Looked at before the wait for the scroller below, while the page is still preparing the
        // script.
        QVERIFY(page()->loadingView());
        QCOMPARE(page()->loadingView()->message(), QStringLiteral("Loading, please wait..."));
        QTRY_VERIFY_WITH_TIMEOUT(page()->scroller(), 10000);
        QCOMPARE(controller().configureState, ConfigureStates::start);
        // The lines are laid out for `remoteViewSize`, so at the start it has to be the size of
        // the page itself.
        QCOMPARE(controller().remoteViewSize, QSizeF(page()->size()));
        const Json &diag = ControllerRegistry::instance().find<GlobalController>().diagnostics.at("lastPrompterDiag");
        QVERIFY(diag.contains("standalone"));
        // The ticker runs and the scroller has the keyboard.
        QVERIFY(page()->ticker()->isTicking());
        QTRY_VERIFY(page()->scroller()->hasFocus());
    }

    void noActiveScriptStartsOnTheFirst()
    {
        // std::nullopt leaves the document without an active script; the prompter has to settle on
        // index 0 and still run.
        QVERIFY(openPrompter(documentText(2, 5, false, std::nullopt)));
        QCOMPARE(controller().activeScriptIndex(), 0);
    }

    void frameModes_data()
    {
        // `events` is the complete log expected from opening to closing, so an extra call fails a
        // row just as a missing one does.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("alreadyMaximized");
        QTest::addColumn<bool>("prompterScreen");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("no") << QStringLiteral("no") << false << false << QStringList();
        QTest::newRow("fullWidth") << QStringLiteral("fullWidth") << false << false
                                   << QStringList{QStringLiteral("maximize"), QStringLiteral("restore")};
        // maximize() must not be called on a window that is already maximised, yet closing
        // restores it all the same: the log holds "restore" alone.
        QTest::newRow("already maximised") << QStringLiteral("sixteenByNine") << true << false
                                           << QStringList{QStringLiteral("restore")};
        QTest::newRow("unknown name means no") << QStringLiteral("huge") << false << false << QStringList();
        // The prompter screen is covered whatever the frame mode, and the frame mode then does nothing.
        const QStringList screenEvents{QStringLiteral("enter screen"), QStringLiteral("leave screen")};
        QTest::newRow("prompter screen, no") << QStringLiteral("no") << false << true << screenEvents;
        QTest::newRow("prompter screen, fourByThree") << QStringLiteral("fourByThree") << false << true << screenEvents;
    }

    void frameModes()
    {
        QFETCH(QString, mode);
        QFETCH(bool, alreadyMaximized);
        QFETCH(bool, prompterScreen);
        QFETCH(QStringList, events);
        // Both are set before the prompter opens, because the window manager is asked during
        // opening.
        _windowManager.maximized = alreadyMaximized;
        _windowManager.prompterScreen = prompterScreen;
        QVERIFY(openPrompter(documentText(1, 10), mode));
        // The resize that the frame mode itself causes must be over once the prompter runs, or it
        // would count as one by the user.
        QVERIFY(!controller().windowResizing);
        NavigationPort::instance().back();
        // Compared without waiting: the window has to be given back before back() returns.
        QCOMPARE(_events, events);
    }

    void closingOrder()
    {
        // The 0 as third argument is what sets this test apart from the next one: with it closing
        // reports the reading position to the editor, without it no report is expected.
        QVERIFY(openPrompter(documentText(1, 40), QStringLiteral("fullWidth"), 0));
        // Guarded, because the ticker goes with the page and the callback may run after that. A
        // deleted ticker counts as stopped.
        QPointer<DisplayFrameTicker> ticker = page()->ticker();
        // Starts as true so that the check below also fails when the callback is never called.
        bool tickingAtSync = true;
        PrompterController::setEditorCursorSync([this, ticker, &tickingAtSync](int script, int offset) {
            tickingAtSync = ticker && ticker->isTicking();
            _events.append(QStringLiteral("sync %1 %2").arg(script).arg(offset));
        });
        controller().errorMessage = QStringLiteral("Connection lost");
        // Paused before the position is set, since a running prompter would move on from 0 before
        // the key arrives. With the position held at the top, the report has to be script 0,
        // offset 0: "sync 0 0".
        controller().scriptState().isPaused = true;
        controller().scriptState().pos = 0;
        QElapsedTimer sinceClose;
        // Escape is assigned to close: the route goes, the editor stays.
        QTest::keyClick(page()->scroller(), Qt::Key_Escape);
        // Started once the key has been handled, so it can read a little less than the full second
        // by the time the notice appears. The check for 900 ms leaves room for that.
        sinceClose.start();
        QTRY_COMPARE(NavigationPort::instance().currentRoute(), AppRoutes::editor);
        // The window is restored first and the cursor is moved afterwards, when the editor has its
        // final size again.
        QCOMPARE(_events, (QStringList{QStringLiteral("maximize"), QStringLiteral("restore"), QStringLiteral("sync 0 0")}));
        QVERIFY(!tickingAtSync);
        QCOMPARE(_wakeLock.calls, (QStringList{QStringLiteral("enable"), QStringLiteral("disable")}));
        QVERIFY(_mediaKeys->invoked.endsWith(QStringLiteral("stopListening")));
        // The controller is gone with its route, so controller() must not be used from here on.
        QVERIFY(!ControllerRegistry::instance().isRegistered<PrompterController>());
        // The error notice comes a second after the screen closed.
        QVERIFY(_dialogs.snackbars.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(_dialogs.snackbars.size(), 1, 10000);
        QVERIFY(sinceClose.elapsed() >= 900);
        QCOMPARE(_dialogs.snackbars.first().message, QStringLiteral("Connection lost"));
        QCOMPARE(_dialogs.snackbars.first().type, MiscHelperSnackbarTypes::error);
    }

    void closingWithoutCursorFollowingLeavesTheEditorCursor()
    {
        QVERIFY(openPrompter(documentText(1, 10)));
        // The callback is installed although it must not run; a count of 0 then shows that it was
        // left alone, not that it was missing.
        int calls = 0;
        PrompterController::setEditorCursorSync([&calls](int, int) { ++calls; });
        page()->scroller()->controlBox()->closeButton()->click();
        QTRY_COMPARE(NavigationPort::instance().currentRoute(), AppRoutes::editor);
        QCOMPARE(calls, 0);
    }

    void resizeWarnsAndRestartLaysOutAnew()
    {
        QVERIFY(openPrompter(documentText(1, 60)));
        // A copy, so it still holds the old size after the restart has replaced the controller's.
        const QSizeF before = controller().remoteViewSize;
        _window->resize(800, 600);
        QTRY_COMPARE(controller().configureState, ConfigureStates::screenResized);
        QTRY_VERIFY(page()->loadingView());
        PrompterLoadingView *warning = page()->loadingView();
        QCOMPARE(warning->message(), QStringLiteral("The Prompter display screen has been resized."));
        QVERIFY(warning->restartButton());
        // Further resizes keep the warning.
        _window->resize(820, 610);
        // Waits until page and controller agree on the second size. Only then does the unchanged
        // state below show that this resize was handled without leaving the warning.
        QTRY_COMPARE(QSizeF(page()->size()), controller().localViewSize());
        QCOMPARE(controller().configureState, ConfigureStates::screenResized);

        warning->restartButton()->click();
        // The state changes within the click, while the new layout comes later. `warning` is not
        // used after this point, as the page puts other content in its place.
        QCOMPARE(controller().configureState, ConfigureStates::loading);
        QTRY_VERIFY_WITH_TIMEOUT(page()->scroller(), 10000);
        QCOMPARE(controller().remoteViewSize, QSizeF(page()->size()));
        QVERIFY(controller().remoteViewSize != before);
        const Json &diag = ControllerRegistry::instance().find<GlobalController>().diagnostics.at("lastPrompterDiag");
        // "localViewSize.width" is one flat key with a dot in it, not a path. Its value has to be
        // that of the new layout, so the restart must write the diagnostics again.
        QCOMPARE(diag.at("standalone").at("localViewSize.width").get<double>(), double(page()->width()));
    }

    void keysWheelAndDragsReachTheController()
    {
        QVERIFY(openPrompter(documentText(1, 60)));
        ScriptState &state = controller().scriptState();
        // The tests of Space compare with the state found here instead of a fixed value; two
        // presses have to cancel each other out.
        const bool paused = state.isPaused;
        QTest::keyClick(page()->scroller(), Qt::Key_Space);
        QCOMPARE(state.isPaused, !paused);
        QTest::keyClick(page()->scroller(), Qt::Key_Space);
        QCOMPARE(state.isPaused, paused);

        PrompterLineView *view = page()->scroller()->lineView();
        const int speed = state.speedIndex;
        // Builds the events by hand because the QTest mouse functions take whole pixels and the
        // limit is tested with half a pixel. A move carries its held button only in the buttons
        // mask, and a release no longer lists it there.
        auto drag = [view](double dy) {
            const QPointF from(300, 300);
            QMouseEvent press(QEvent::MouseButtonPress, from, view->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(view, &press);
            const QPointF to = from + QPointF(0, dy);
            QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view, &move);
            QMouseEvent release(QEvent::MouseButtonRelease, to, view->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QApplication::sendEvent(view, &release);
        };
        // Three pixels are no drag: the press is a tap, which pauses.
        drag(-3);
        QCOMPARE(state.speedIndex, speed);
        QCOMPARE(state.isPaused, !paused);
        // 3.5 scrolls up, which resumes one step faster, and is no tap.
        drag(-3.5);
        // Together with the tap before it: `isPaused` goes from false to true by the tap and back
        // to false by the drag, as a drag upwards resumes. The speed rises by one step, so the
        // release after a drag must not count as a second tap.
        QCOMPARE(state.speedIndex, speed + 1);
        QCOMPARE(state.isPaused, paused);

        // -120 is one notch of a common wheel, turned towards the user. It does the same as a drag
        // upwards, one step faster, which makes two steps above the start.
        QWheelEvent towardUser(QPointF(300, 300), view->mapToGlobal(QPointF(300, 300)), QPoint(), QPoint(0, -120),
                               Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &towardUser);
        QCOMPARE(state.speedIndex, speed + 2);

        // The frames move the text, and the view shows the position of the last frame.
        state.isPaused = false;
        // Taken as a number, since `state` refers to the live script and its position changes with
        // each frame.
        const double pos = state.pos;
        QTRY_VERIFY_WITH_TIMEOUT(state.pos > pos, 5000);
        state.isPaused = true;
        // Needs a wait: the position may have moved since the view last took it over, and the view
        // catches up with the next frame. Pausing first gives both a fixed value to meet at.
        QTRY_COMPARE(view->offset(), state.pos);
    }

    void middleClickAndMediaKeysReachTheController()
    {
        GlobalController &global = ControllerRegistry::instance().find<GlobalController>();
        // Assigned before the prompter opens, so the gesture is in force from its start.
        global.appSettings.actionAssignments.insert(PrompterActions::toEnd,
                                                    {GestureInputCommand(InputGestureTypes::tertiaryTap)});
        QVERIFY(openPrompter(documentText(1, 60)));
        ScriptState &state = controller().scriptState();
        QVERIFY(_wakeLock.isEnabled());

        PrompterLineView *view = page()->scroller()->lineView();
        const QPointF at(300, 300);
        QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::MiddleButton, Qt::MiddleButton,
                          Qt::NoModifier);
        // The press alone has to act; no release is sent. sendEvent() returns after the event was
        // handled, so the position can be checked at once.
        QApplication::sendEvent(view, &press);
        QVERIFY(state.pos > 0);

        // The prompter listens once it runs; a clicker's play/pause key toggles the pause.
        QTRY_VERIFY(_mediaKeys->invoked.contains(QStringLiteral("startListening")));
        // Read only after "startListening" was seen: an event sent earlier would find no listener
        // and the toggle below would be missed.
        const bool paused = state.isPaused;
        _mediaKeys->sendMediaEvent(QStringLiteral("eventPlayPause"));
        QCOMPARE(state.isPaused, !paused);
        _mediaKeys->sendMediaEvent(QStringLiteral("eventPlayPause"));
        QCOMPARE(state.isPaused, paused);
    }

    void switchButtonsToggleTheRemotePanel()
    {
        GlobalController &global = ControllerRegistry::instance().find<GlobalController>();
        // Both settings are needed before opening for the prompter to come up with the remote
        // panel already shown.
        global.developerMode = true;
        global.appSettings.lastPrompterRemoteLayoutShown = true;
        QVERIFY(openPrompter(documentText(1, 60)));
        PrompterScroller *scroller = page()->scroller();
        // Guarded, because the switch below deletes the panel and the test waits for exactly that.
        QPointer<RemotePanel> panel = scroller->remotePanel();
        QVERIFY(panel && panel->isVisible());
        // The panel lies over the whole scroller, so the scroller's own controls are beneath it
        // while it is shown.
        QCOMPARE(panel->geometry(), scroller->rect());
        // Its buttons drive the prompter like the scroller's own.
        ScriptState &state = controller().scriptState();
        const bool paused = state.isPaused;
        panel->button(PrompterActions::togglePause)->click();
        QCOMPARE(state.isPaused, !paused);

        // The switch in the panel's own control box turns to the gesture layout and remembers it.
        auto *switchToGestures = panel->findChild<PrompterControlBox *>()->switchButton();
        switchToGestures->click();
        // Waited for, as the clicked button belongs to the panel and the panel need not be gone
        // when the click returns. The scroller must have let go of it by then.
        QTRY_VERIFY(!panel);
        QVERIFY(!scroller->remotePanel());
        QCOMPARE(global.appSettings.lastPrompterRemoteLayoutShown, std::optional<bool>(false));
        scroller->controlBox()->switchButton()->click();
        QVERIFY(scroller->remotePanel());
    }

    void bookmarksWithoutBookmarksShowTheNotice()
    {
        QVERIFY(openPrompter(documentText(2, 5)));
        SlidePanelButton *bookmarks = page()->scroller()->bookmarksButton();
        // A press without a release is enough, both for the notice and for the menu further down.
        QTest::mousePress(bookmarks, Qt::LeftButton);
        QCOMPARE(_dialogs.snackbars.size(), 1);
        QCOMPARE(_dialogs.snackbars.first().message, QStringLiteral("The script does not have Bookmarks"));
        QVERIFY(page()->scroller()->findChildren<QMenu *>().isEmpty());

        // The scripts menu opens at the tap, the active script checked, and changes the script.
        QTest::mousePress(page()->scroller()->scriptsButton(), Qt::LeftButton);
        // The menu is found after the press has returned, so it must open without an event loop of
        // its own; one that blocked would never let the test get here.
        QMenu *menu = page()->scroller()->findChild<QMenu *>();
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 2);
        QVERIFY(menu->actions().at(0)->isChecked());
        menu->actions().at(1)->trigger();
        QCOMPARE(controller().activeScriptIndex(), 1);
    }

    void bookmarksMenuJumps()
    {
        // The one bookmark stands after the first line, so its position differs from the top of
        // the script.
        QVERIFY(openPrompter(documentText(1, 40, true)));
        QTest::mousePress(page()->scroller()->bookmarksButton(), Qt::LeftButton);
        QMenu *menu = page()->scroller()->findChild<QMenu *>();
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 1);
        menu->actions().at(0)->trigger();
        QCOMPARE(controller().scriptState().activeBookmarkIndex, 0);
        // Compared without waiting and for exact equality: the jump sets the position at once
        // instead of scrolling there.
        QCOMPARE(controller().scriptState().pos, controller().scriptState().bookmarks.at(0).yPos);
    }

    void panelsPersistTheirOpenState()
    {
        QVERIFY(openPrompter(documentText(1, 10)));
        GlobalController &global = ControllerRegistry::instance().find<GlobalController>();
        SlidePanel *left = page()->scroller()->leftPanel();
        QVERIFY(left->isVisible());
        // The panel starts open, so one click on its grabber closes it, and the setting has to
        // follow within the click.
        QTest::mouseClick(left->grabber(), Qt::LeftButton);
        QCOMPARE(global.appSettings.lastPrompterLeftSlidePanelOpened, std::optional<bool>(false));
        // The bottom panel's box takes its measured height.
        QTRY_VERIFY(controller().mainSlidePanelHeight.has_value());
        // The measured height can be a fraction and is rounded up: 120.3 would give 121, so the
        // last row of pixels is not cut off.
        QTRY_COMPARE(page()->scroller()->mainPanel()->parentWidget()->height(),
                     int(std::ceil(*controller().mainSlidePanelHeight)));

        NavigationPort::instance().back();
        QVERIFY(openPrompter(documentText(1, 10)));
        // isCompleted() is true for a panel that has been slid shut. The left one was closed above
        // and reopens that way from the settings; the right one was never touched and stays open.
        QTRY_VERIFY(page()->scroller()->leftPanel()->isCompleted());
        QVERIFY(!page()->scroller()->rightPanel()->isCompleted());
    }

    void closeButtonHoverAndColour()
    {
        QVERIFY(openPrompter(documentText(1, 10)));
        PrompterButton *close = page()->scroller()->controlBox()->closeButton();
        // The pointer entering and leaving, as the button reports them.
        close->onHover(true);
        QCOMPARE(controller().closeButtonOpacity, 1.0);
        QCOMPARE(close->iconOpacity(), 1.0);
        close->onHover(false);
        QCOMPARE(controller().closeButtonOpacity, 0.2);
        QCOMPARE(close->iconOpacity(), 0.2);
        QCOMPARE(close->toolTip(), QStringLiteral("Keyboard Shortcut: Escape"));
        // The colour is black or white, whichever stands out from the given background. The yellow
        // in the third check counts as a light one and gets black.
        QCOMPARE(PrompterControlBox::buttonColor(QColor(Qt::white)), QColor(Qt::black));
        QCOMPARE(PrompterControlBox::buttonColor(QColor(Qt::black)), QColor(Qt::white));
        QCOMPARE(PrompterControlBox::buttonColor(QColor(0xFF, 0xEB, 0x3B)), QColor(Qt::black));
    }

    // The direction card (the last one) as it is seen over the prompter at its opacity, and
    // with the script's white text passing under it: its label and arrow reach 4.5:1 on it in
    // every theme.
    void indicatorTextContrastsWithItsCard_data()
    {
        QTest::addColumn<ThemeBrightness>("brightness");
        QTest::addColumn<AppThemeName>("name");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<bool>("overText");
        // Three cases for each theme: 60 % over the prompter's background, 100 % over it, and 60 %
        // over white. Full opacity over white is left out, since an opaque card hides what is
        // behind it.
        for (const ThemeBrightness brightness : {ThemeBrightness::light, ThemeBrightness::dark})
            for (const AppThemeName name : allAppThemeNames)
                for (const auto &[opacity, overText] : {std::pair{0.6, false}, {1.0, false}, {0.6, true}})
                    QTest::addRow("%s %s %.0f %%%s", brightness == ThemeBrightness::light ? "light" : "dark",
                                  qPrintable(appThemeNameText(name)), opacity * 100, overText ? " over text" : "")
                        << brightness << name << opacity << overText;
    }
    void indicatorTextContrastsWithItsCard()
    {
        QFETCH(ThemeBrightness, brightness);
        QFETCH(AppThemeName, name);
        QFETCH(double, opacity);
        QFETCH(bool, overText);
        QVERIFY(openPrompter(documentText(1, 40)));
        PrompterController &prompter = controller();
        prompter.indicatorOpacity = opacity;
        PrompterIndicators indicators(prompter, AppThemes::getThemeData(brightness, name));
        // There is no layout to size this widget, so it takes its own size hint; the position of
        // the last card below is counted from the right edge of that size.
        indicators.resize(indicators.sizeHint());
        QImage seen(indicators.size(), QImage::Format_RGB32);
        seen.fill(overText ? QColor(Qt::white) : prompter.backgroundColor);
        // DrawChildren alone leaves out the window background, which would otherwise be painted
        // over the fill. What lies behind the card can then shine through it, as it does on the
        // prompter.
        indicators.render(&seen, QPoint(), QRegion(), QWidget::DrawChildren);
        // Cuts out the rightmost card, 6 pixels in from each side, so that its edge and corners,
        // where the surroundings mix in, do not count as text.
        const QImage card = seen.copy(seen.width() - PrompterIndicators::itemWidth + 6, 6,
                                      PrompterIndicators::itemWidth - 12, PrompterIndicators::itemHeight - 12);
        QHash<QRgb, int> counts;
        for (int y = 0; y < card.height(); ++y)
            for (int x = 0; x < card.width(); ++x)
                ++counts[card.pixel(x, y)];
        // The fill is taken to be the most frequent colour, as label and arrow cover less of the
        // card than it does. Iterating a QHash compares the counts, and key() then gives the
        // colour.
        const QColor fill = QColor::fromRgb(
            std::max_element(counts.cbegin(), counts.cend(), [](int a, int b) { return a < b; }).key());
        // 1 is the lowest contrast there is. The highest over all colours is used because the
        // smoothed edges of letters lie between text and fill; the solid core of the strokes
        // decides.
        double best = 1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            best = std::max(best, AppThemes::contrastRatio(QColor::fromRgb(it.key()), fill));
        QVERIFY2(best >= 4.5, qPrintable(QString::number(best)));
    }

    // The whole control row fits the prompter view, in a window narrower than the screen too; the
    // percentage bar takes its share of the view, never less than its minimum.
    void controlRowFitsTheView_data()
    {
        QTest::addColumn<int>("width");
        for (const int width : {640, 800, 1000})
            QTest::addRow("%d px", width) << width;
    }
    void controlRowFitsTheView()
    {
        QFETCH(int, width);
        ControllerRegistry::instance().find<GlobalController>().developerMode = true;
        // Resized before the prompter opens, so this width is the one it is laid out for and no
        // resize warning comes up.
        _window->resize(width, 600);
        QVERIFY(openPrompter(documentText(1, 40)));
        PrompterScroller *scroller = page()->scroller();
        PrompterControlBox *box = scroller->controlBox();
        QTRY_COMPARE(box->indicators()->width(), box->indicators()->sizeHint().width());
        QVERIFY(scroller->rect().contains(box->geometry()));
        // Direct children only: geometry() is relative to the parent, so the rectangles of deeper
        // widgets could not be compared with the box.
        for (const QWidget *item : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            QVERIFY2(box->rect().contains(item->geometry()), item->metaObject()->className());
        // A quarter of the view for the bar and a fixed 192 for the rest. A scroller 1000 wide
        // gives 250 + 2 * 96 = 442, as long as the minimum is not above 250.
        QCOMPARE(box->indicators()->width(),
                 std::max(PrompterIndicators::minimumBarWidth, scroller->width() / 4) + 2 * (8 + 88));
    }

    // The indicators keep pictures between frames; after each change they must look exactly as
    // indicators drawn afresh.
    void indicatorsShowTheirLatestState_data()
    {
        QTest::addColumn<QString>("change");
        for (const char *change : {"speed", "direction", "progress", "opacity"})
            QTest::newRow(change) << QString::fromLatin1(change);
    }

    void indicatorsShowTheirLatestState()
    {
        QFETCH(QString, change);
        QVERIFY(openPrompter(documentText(1, 40)));
        PrompterController &prompter = controller();
        PrompterIndicators *indicators = page()->scroller()->controlBox()->indicators();
        QVERIFY(indicators->width() > 0);
        // This first grab also makes the indicators draw and keep their pictures, so the change
        // below meets filled ones.
        const QImage before = indicators->grab().toImage();
        ScriptState &state = prompter.scriptState();
        if (change == QLatin1String("speed"))
            state.speedIndex = 14;
        else if (change == QLatin1String("direction"))
            state.isMoveDownward = !state.isMoveDownward;
        else if (change == QLatin1String("progress"))
            state.pos = prompter.allLinesHeight() * 0.42;
        else
            prompter.indicatorOpacity = 0.25;
        // The values were assigned directly and no events have run since, so the indicators have
        // to notice the change while painting. No frame can move the text between the two grabs
        // either.
        const QImage after = indicators->grab().toImage();
        // Has the same parent as the shown indicators, as a widget takes font and palette from its
        // parent. A difference would otherwise show up that has nothing to do with old pictures.
        PrompterIndicators fresh(prompter, ControllerRegistry::instance().find<GlobalController>().themeData(),
                                 indicators->parentWidget());
        fresh.resize(indicators->size());
        QCOMPARE(after, fresh.grab().toImage());
        // Makes sure the change is visible at all; without it, a change that alters no pixel would
        // pass the comparison above unnoticed.
        QVERIFY(after != before);
    }

    void timeFormat_data()
    {
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("00:00:00");
        // Parts of a second are cut off, not rounded: 65'999 ms are 65 whole seconds, which is 1
        // minute and 5 seconds.
        QTest::newRow("65 s") << qint64(65'999) << QStringLiteral("00:01:05");
        QTest::newRow("10 h") << qint64(36'000'000) << QStringLiteral("10:00:00");
        // 360'000'000 / 3'600'000 = 100 hours. The hours grow to three digits and do not start
        // again after a day.
        QTest::newRow("100 h") << qint64(360'000'000) << QStringLiteral("100:00:00");
    }

    void timeFormat()
    {
        QFETCH(qint64, milliseconds);
        QFETCH(QString, text);
        QCOMPARE(PrompterIndicators::formatTime(milliseconds), text);
    }

    void mirroredViewSwapsMarginsAndCueMarker()
    {
        QVERIFY(openPrompter(documentText(1, 10)));
        PrompterController &prompter = controller();
        // Plain, the marker column starts at the left margin, 100, and the lines follow at 100 +
        // 64 = 164. Mirrored in a view 1000 wide, the lines run from the right margin, 40, to 836,
        // and the marker from there to 900, which is 1000 - 100.
        prompter.leftMargin = 100;
        prompter.rightMargin = 40;
        prompter.cueMarkerSize = 64;
        prompter.isReversed = false;
        PrompterLineView plain(prompter);
        QCOMPARE(plain.cueMarkerColumn().left(), 100.0);
        QCOMPARE(plain.lineColumn().left(), 164.0);
        // Both views read the same controller, so the plain one is checked before this changes.
        prompter.isReversed = true;
        PrompterLineView mirrored(prompter);
        QCOMPARE(mirrored.lineColumn().left(), 40.0);
        QCOMPARE(mirrored.cueMarkerColumn().left(), mirrored.lineColumn().right());
        QCOMPARE(mirrored.cueMarkerColumn().right(), prompter.remoteViewSize.width() - 100);
    }

    void framesCopyCachedLines()
    {
        QVERIFY(openPrompter(documentText(1, 400)));
        PrompterLineView *view = page()->scroller()->lineView();
        QTRY_VERIFY(view->lineCache().imageCount() > 0);
        // Only the lines near the view have pictures, and each line was laid out once.
        controller().scriptState().pos = controller().allLinesHeight() / 2;
        // The view has to have reached the middle before its pictures are counted; the short wait
        // after it lets further frames drop those from the top.
        QTRY_COMPARE(view->offset(), controller().scriptState().pos);
        QTest::qWait(100);
        const qsizetype near = qsizetype(std::ceil(3 * view->viewportHeight() / controller().lines.at(1).height)) + 2;
        QVERIFY2(view->lineCache().imageCount() <= near, qPrintable(QString::number(view->lineCache().imageCount())));
        // Counts drawings, not pictures kept: the lines jumped over must not be drawn, nor the
        // visible ones again for each frame. For 400 lines the limit is about 200.
        QVERIFY(view->lineCache().drawCount() < controller().lines.size() / 2);
    }

    // A frame fills only what the line pictures leave uncovered: at any offset, whole or not, and
    // past the end of the script, no pixel of the view is left unpainted.
    void framesPaintEveryPixel_data()
    {
        QTest::addColumn<double>("share");
        QTest::newRow("top") << 0.0;
        QTest::newRow("fraction") << 0.3137;
        QTest::newRow("middle") << 0.5;
        QTest::newRow("end") << 1.0;
    }

    void framesPaintEveryPixel()
    {
        QFETCH(double, share);
        QVERIFY(openPrompter(documentText(1, 60)));
        PrompterController &prompter = controller();
        prompter.leftMargin = 30;
        // The half pixel puts the edge of the text column inside a pixel, where a gap between two
        // fills would show.
        prompter.rightMargin = 20.5;
        prompter.cueMarkerSize = 40;
        PrompterLineView view(prompter);
        view.resize(prompter.remoteViewSize.toSize());
        // The 0.37 makes each offset fractional, the one at the top included, and carries the last
        // row beyond the end of the script.
        view.jumpTo(share * prompter.allLinesHeight() + 0.37);
        const QColor unpainted(Qt::magenta);
        QImage frame(view.size(), QImage::Format_RGB32);
        frame.fill(unpainted);
        // Without the window background, which would cover the magenta and so hide a gap.
        view.render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
        for (int y = 0; y < frame.height(); ++y) {
            // Format_RGB32 stores each pixel as one QRgb with full alpha, so it can be compared
            // directly with rgb() of an opaque colour.
            const auto *row = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
            for (int x = 0; x < frame.width(); ++x)
                QVERIFY2(row[x] != unpainted.rgb(), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }

    void tickerNeverOutpacesTheDisplay()
    {
        QVERIFY(openPrompter(documentText(1, 10)));
        DisplayFrameTicker *ticker = page()->ticker();
        int ticks = 0;
        // Takes the place of the page's own callback, so for this test the frames are only
        // counted.
        ticker->setCallback([&ticks] { ++ticks; });
        QElapsedTimer elapsed;
        elapsed.start();
        QTest::qWait(1000);
        // Uses the time measured, as a wait can take longer than asked for. At 60 Hz, 1000 ms are
        // about 60 periods, and 62 ticks would be allowed: one more at each end. There is no close
        // lower limit, so a busy machine still passes.
        const double periods = elapsed.elapsed() / ticker->refreshPeriod();
        QVERIFY2(ticks <= periods + 2, qPrintable(QStringLiteral("%1 ticks in %2 periods").arg(ticks).arg(periods)));
        QVERIFY(ticks > 0);
    }
};

KESTROVA_UI_TEST_MAIN(tst_PrompterScreen)
#include "tst_prompterscreen.moc"
