/*
 * Exercises how the prompter controller moves through a script: the per-frame scrolling, the
 * actions that change position or speed, the jumps between bookmarks and scripts, the lookup of
 * input bindings and the time display. A test typically builds its own Prompter fixture, starts it
 * to set up a script, then advances the ticker by hand or presses an action and reads the result
 * from the script state, the view offset or the controller. Set-up comes first because frames move
 * nothing while the script is still loading. Tests of the time display also replace the clock, so
 * frame durations are exact.
 */
#include "kestrovatest.h"
#include "prompterfixture.h"

#include "command/gestureinputcommand.h"
#include "i18n/apptranslations.h"
#include "prompter/standaloneprompterinterface.h"

#include <QSignalSpy>

using namespace kestrova;
using namespace kestrova::fixture;

namespace {

QStringList manyLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("Line %1").arg(i));
    return lines;
}

// Three bookmarks, each after fifteen lines, and fifteen lines after the last.
Json threeBookmarks()
{
    // Joining 15 lines gives 14 line breaks, and the appended one completes the fifteenth, so each
    // bookmark begins on a line of its own. The single break after a bookmark ends that line,
    // which keeps the three vertical positions apart.
    Json content = Json::array();
    for (const QString &label : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
        content.push_back(textOp(manyLines(15).join(QLatin1Char('\n')) + "\n"));
        content.push_back(bookmarkOp(label));
        content.push_back(textOp("\n"));
    }
    content.push_back(textOp(manyLines(15).join(QLatin1Char('\n')) + "\n"));
    return content;
}

// A standalone role that, on request, changes the script while the frame shows the
// position, or closes the prompter while the frame hands it the scroll values.
class ScriptChangingRole : public StandAlonePrompterInterface
{
public:
    explicit ScriptChangingRole(PrompterController &controller)
        : StandAlonePrompterInterface(controller), _prompter(controller)
    {
    }

    // Runs inside the controller's frame, before the scroll values are handed over, so a script
    // change made here tests whether the rest of the frame uses the new script's state or still
    // holds on to the old one.
    void jumpToPosition(double pos) override
    {
        // The exchange empties the request before the script is set up, so one request causes one
        // change, even if the set-up were to come back to this method.
        if (const std::optional<int> index = std::exchange(changeScriptTo, std::nullopt))
            _prompter.setupScript(*index, std::nullopt);
        StandAlonePrompterInterface::jumpToPosition(pos);
    }

    // Records the speed index it receives, which tells the test whose script state the frame was
    // using at that moment. Setting closing here happens before the frame has moved the position,
    // so the frame must look at the flag again after this call.
    void syncTickValues(bool, int speedIndex, bool, double) override
    {
        syncedSpeedIndexes.append(speedIndex);
        if (closeOnSync)
            _prompter.closing = true;
    }

    // Holds the script index to switch to at the next position update. It is used up by that
    // update, while closeOnSync stays set until a test clears it.
    std::optional<int> changeScriptTo;
    bool closeOnSync = false;
    QList<int> syncedSpeedIndexes;

private:
    // The role is handed to this same controller as a unique_ptr, so the reference points back to
    // the object that holds the role.
    PrompterController &_prompter;
};

} // namespace

// Qt Test runs each private slot as a test function, except initTestCase, which runs once
// beforehand, and the slots ending in _data, which supply the rows for the test of the same name.
// State is not carried from one test to the next, because each builds its own Prompter.
class TestScrollEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fixes the locale because the tooltip test compares complete English texts.
    void initTestCase() { AppTranslations::setCurrentLocale(QStringLiteral("en"), QStringLiteral("US")); }

    // Each entry is a cycle of pixel steps, one step per frame, so an entry with two values
    // averages to half a pixel more than its smaller value. Index 1 is one pixel a frame, index 10
    // alternates 5 and 6 for an average of 5.5, and index 18 averages 9.5. The other tests derive
    // their distances from this table.
    void speedList()
    {
        Prompter prompter({linesContent({QStringLiteral("a")})});
        const auto &list = prompter.controller->speedList;
        QCOMPARE(list.size(), 19);
        QCOMPARE(list[0], (QList<int>{0, 1}));
        QCOMPARE(list[1], (QList<int>{1}));
        QCOMPARE(list[10], (QList<int>{5, 6}));
        QCOMPARE(list[17], (QList<int>{9}));
        QCOMPARE(list[18], (QList<int>{9, 10}));
    }

    // At index 0 the steps are 1 and 0 in turn, starting with 1, so five frames give 1, 1, 2, 2,
    // 3. The view lags by one frame because a frame first shows the stored position and then
    // computes the next one.
    void speedIndexZeroAdvancesEverySecondFrame()
    {
        Prompter prompter({linesContent(manyLines(50))});
        prompter.start();
        QCOMPARE(prompter.state().speedIndex, 0);
        QList<double> positions;
        for (int frame = 0; frame < 5; ++frame) {
            prompter.ticker.advance();
            positions.append(prompter.state().pos);
        }
        QCOMPARE(positions, (QList<double>{1, 1, 2, 2, 3}));
        // The next frame shows the position the last one computed.
        prompter.ticker.advance();
        QCOMPARE(prompter.view.offset(), 3.0);
    }

    // Checks the conditions for movement one at a time: the script must be configured, not paused,
    // and shown by an attached view. Each block lifts one obstacle and leaves the next in place,
    // so the order of the assignments matters.
    void frameMovesOnlyWhenRunning()
    {
        Prompter prompter({linesContent(manyLines(50))});
        // Calls the set-up directly instead of the fixture's start, which leaves the configuration
        // in its loading stage.
        prompter.controller->setupScript(0, std::nullopt);
        prompter.ticker.advance(3);
        QCOMPARE(prompter.state().pos, 0.0); // still loading
        prompter.controller->configureState = ConfigureStates::start;
        prompter.state().isPaused = true;
        prompter.ticker.advance(3);
        QCOMPARE(prompter.state().pos, 0.0);
        prompter.state().isPaused = false;
        prompter.view.setAttached(false);
        prompter.ticker.advance(3);
        QCOMPARE(prompter.state().pos, 0.0);
        prompter.view.setAttached(true);
        // Index 3 has the single step 2, so three frames give 6 pixels no matter where the
        // alternating steps of index 0 had got to.
        prompter.state().speedIndex = 3;
        prompter.ticker.advance(3);
        QCOMPARE(prompter.state().pos, 6.0);
        // From 6 the position goes to 4, 2 and 0 in three frames, and the other two find it at the
        // start. Reaching the edge resets the speed index to 0 but does not pause, so the prompter
        // counts as running while it rests there.
        prompter.state().isMoveDownward = false;
        prompter.ticker.advance(5);
        QCOMPARE(prompter.state().pos, 0.0); // rests against the start
        QCOMPARE(prompter.state().speedIndex, 0);
        QVERIFY(!prompter.state().isPaused);
    }

    // The rows cover three cases. While running, an action along the current direction raises the
    // index up to 18, and one against it lowers the index. At index 0 an action against the
    // direction turns it round and keeps 0. When paused, an action in the same direction resumes
    // one step faster (7 becomes 8), while one in the opposite direction turns round and restarts
    // at 1, whatever the index was.
    void scrollActions_data()
    {
        QTest::addColumn<PrompterActions>("action");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<bool>("downward");
        QTest::addColumn<int>("speed");
        QTest::addColumn<bool>("downwardAfter");
        QTest::addColumn<int>("speedAfter");
        const auto up = PrompterActions::scrollUp;
        const auto down = PrompterActions::scrollDown;
        QTest::newRow("up, forward") << up << false << true << 4 << true << 5;
        QTest::newRow("up at 18 stays at 18") << up << false << true << 18 << true << 18;
        QTest::newRow("up, backward slows") << up << false << false << 3 << false << 2;
        QTest::newRow("up, backward at 0 turns forward") << up << false << false << 0 << true << 0;
        QTest::newRow("up, paused backward at 7") << up << true << false << 7 << true << 1;
        QTest::newRow("up, paused forward at 7") << up << true << true << 7 << true << 8;
        QTest::newRow("down at 0 forward turns backward") << down << false << true << 0 << false << 0;
        QTest::newRow("down, forward slows") << down << false << true << 5 << true << 4;
        QTest::newRow("down, backward at 18 stays") << down << false << false << 18 << false << 18;
        QTest::newRow("down, paused forward at 7") << down << true << true << 7 << false << 1;
    }

    void scrollActions()
    {
        QFETCH(PrompterActions, action);
        QFETCH(bool, paused);
        QFETCH(bool, downward);
        QFETCH(int, speed);
        QFETCH(bool, downwardAfter);
        QFETCH(int, speedAfter);
        Prompter prompter({linesContent({QStringLiteral("a")})});
        prompter.start();
        ScriptState &state = prompter.state();
        state.isPaused = paused;
        state.isMoveDownward = downward;
        state.speedIndex = speed;
        // Plants a measured rate so the last check can see it dropped. A rate measured at the old
        // speed would give wrong times at the new one.
        prompter.controller->timeProgress.pixelsPerMillisecond = 0.5;
        QCOMPARE(prompter.press(action), action);
        QVERIFY(!state.isPaused);
        QCOMPARE(state.isMoveDownward, downwardAfter);
        QCOMPARE(state.speedIndex, speedAfter);
        QVERIFY(!prompter.controller->timeProgress.pixelsPerMillisecond); // measured afresh
    }

    // A skip moves by one view height, here 600. When it hits an end, the position is clamped and
    // the speed index drops to 0; a skip that stays inside leaves the speed alone.
    void skipsClampAtBothEnds()
    {
        Prompter prompter({linesContent(manyLines(40))});
        prompter.start();
        PrompterController &controller = *prompter.controller;
        ScriptState &state = prompter.state();
        // The furthest position is the one where the bottom of the last line meets the bottom of
        // the 600 pixel view.
        const double end = controller.allLinesHeight() - 600;
        // Needed for the last skip below: it goes from 0 to 600 and must not reach the end, or it
        // would reset the speed index too.
        QVERIFY(end > 600);
        state.speedIndex = 6;
        state.pos = end - 100;
        prompter.press(PrompterActions::skipUp);
        QCOMPARE(state.pos, end);
        QCOMPARE(state.speedIndex, 0);

        state.speedIndex = 6;
        state.pos = 250;
        prompter.press(PrompterActions::skipDown);
        QCOMPARE(state.pos, 0.0);
        QCOMPARE(state.speedIndex, 0);

        state.speedIndex = 6;
        prompter.press(PrompterActions::skipUp);
        QCOMPARE(state.pos, 600.0);
        QCOMPARE(state.speedIndex, 6);
    }

    // Filler lines sit in equal number before and after the text. The first line of text is
    // therefore at index fillers and the last at size - fillers - 1, and both jumps aim at the
    // text, not at the outer edge of the fillers.
    void startAndEndWithFillerLines()
    {
        Prompter prompter({linesContent(manyLines(40))});
        prompter.start();
        const PrompterController &controller = *prompter.controller;
        const int fillers = controller.fillerLineCount();
        QVERIFY(fillers > 0);
        prompter.press(PrompterActions::toStart);
        QCOMPARE(prompter.state().pos, controller.lines[fillers].yPos);
        prompter.press(PrompterActions::toEnd);
        // The last line of text rests on the bottom edge.
        const PrompterLine &lastText = controller.lines[controller.lines.size() - fillers - 1];
        QCOMPARE(prompter.state().pos + 600, lastText.yPos + lastText.height);
    }

    // With a cursor offset of 0 there are no filler lines, and the jump uses the top of the last
    // line instead of its bottom: that top lands on the bottom edge of the view, so the position
    // is its yPos minus 600.
    void endWithoutFillerLines()
    {
        Options options;
        options.editorCursorOffset = 0;
        Prompter prompter({linesContent(manyLines(40))}, options);
        prompter.start();
        prompter.press(PrompterActions::toEnd);
        QCOMPARE(prompter.state().pos, prompter.controller->lines.last().yPos - 600);
    }

    // Lists the ways a position can change. In a script shorter than the view, the furthest
    // position would be negative, so each of them has to end at 0.
    void shortScriptRestsAtItsStart_data()
    {
        QTest::addColumn<PrompterActions>("action"); // unknown: three frames, no action
        QTest::addColumn<bool>("downward");
        QTest::newRow("frames forward") << PrompterActions::unknown << true;
        QTest::newRow("frames backward") << PrompterActions::unknown << false;
        QTest::newRow("skip up") << PrompterActions::skipUp << true;
        QTest::newRow("skip down") << PrompterActions::skipDown << true;
        QTest::newRow("to end") << PrompterActions::toEnd << true;
        QTest::newRow("next bookmark") << PrompterActions::nextBookmark << true;
    }

    void shortScriptRestsAtItsStart()
    {
        QFETCH(PrompterActions, action);
        QFETCH(bool, downward);
        // Two lines without filler lines, far shorter than the view.
        Options options;
        options.editorCursorOffset = 0;
        Prompter prompter({Json::array({textOp("a\n"), bookmarkOp(QStringLiteral("A")), textOp("\n")})}, options);
        qint64 now = 0;
        // The clock counts in microseconds, so each step of 16000 below is a frame of 16 ms.
        prompter.controller->setClock([&now] { return now; });
        prompter.start();
        PrompterController &controller = *prompter.controller;
        QVERIFY(controller.allLinesHeight() < 600);
        ScriptState &state = prompter.state();
        state.speedIndex = 5;
        state.isMoveDownward = downward;
        // The speed index of 5, the rate and the time of 1234 are planted so that the zeros
        // checked at the end must come from the controller and cannot be leftover initial values.
        controller.timeProgress.pixelsPerMillisecond = 0.1;
        controller.timeProgress.timeProgress = 1234;
        if (action == PrompterActions::unknown) {
            for (int frame = 0; frame < 3; ++frame) {
                now += 16000;
                prompter.ticker.advance();
            }
        } else {
            QCOMPARE(prompter.press(action), action);
        }
        // The text rests against its start, as against an end: at speed index 0.
        QCOMPARE(state.pos, 0.0);
        QCOMPARE(state.speedIndex, 0);
        // Further frames are needed because the view shows a new position only in the frame after
        // it was computed, and the time display is refreshed by frames, not by the action itself.
        now += 16000;
        prompter.ticker.advance();
        now += 16000;
        prompter.ticker.advance();
        QCOMPARE(prompter.view.offset(), 0.0);
        QCOMPARE(controller.scriptPercentage(), 0.0);
        QCOMPARE(controller.timeProgress.timeProgress, 0);
    }

    void toEndWithoutFillerLinesNeverGoesAboveTheStart()
    {
        // The top of the last line goes to the bottom edge; when that line starts within the
        // first screen, the position would lie above the start: it rests at the start instead.
        Options options;
        options.editorCursorOffset = 0;
        options.size = QSizeF(1000, 500);
        Prompter prompter({linesContent(manyLines(7))}, options);
        prompter.start();
        const double lastTop = prompter.controller->lines.last().yPos;
        // Makes sure the case is the intended one: the text is taller than the view, so this is
        // not a short script, yet its last line starts inside the first screen. The jump target,
        // lastTop - 500, is then negative.
        QVERIFY(lastTop < 500 && prompter.controller->allLinesHeight() > 500);
        // Starts away from 0 so that the jump has to move the position for the check to pass.
        prompter.state().pos = 100;
        prompter.press(PrompterActions::toEnd);
        QCOMPARE(prompter.state().pos, 0.0);
    }

    // The index -1 means that no bookmark has been jumped to: next then goes to the first and
    // previous to the last. The row starting at 7 has an index that is too high for three
    // bookmarks; previous goes to the last one, 2, and not to 6.
    void bookmarksWrapAround_data()
    {
        QTest::addColumn<PrompterActions>("action");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        const auto next = PrompterActions::nextBookmark;
        const auto previous = PrompterActions::previousBookmark;
        QTest::newRow("next, none jumped to yet") << next << -1 << 0;
        QTest::newRow("next from the first") << next << 0 << 1;
        QTest::newRow("next from the second") << next << 1 << 2;
        QTest::newRow("next from the last wraps") << next << 2 << 0;
        QTest::newRow("previous, none jumped to yet") << previous << -1 << 2;
        QTest::newRow("previous from the last") << previous << 2 << 1;
        QTest::newRow("previous from the second") << previous << 1 << 0;
        QTest::newRow("previous from the first wraps") << previous << 0 << 2;
        QTest::newRow("previous from a longer list") << previous << 7 << 2;
        QTest::newRow("to the second") << PrompterActions::toBookmarkWithParameter << 0 << 1;
    }

    void bookmarksWrapAround()
    {
        QFETCH(PrompterActions, action);
        QFETCH(int, from);
        QFETCH(int, to);
        Prompter prompter({threeBookmarks()});
        prompter.start();
        ScriptState &state = prompter.state();
        QCOMPARE(state.bookmarks.size(), 3);
        // Distinct, increasing positions matter here: if two bookmarks shared a position, the
        // final check could not tell a right jump from a wrong one.
        QVERIFY(state.bookmarks[0].yPos < state.bookmarks[1].yPos);
        QVERIFY(state.bookmarks[1].yPos < state.bookmarks[2].yPos);
        state.activeBookmarkIndex = from;
        // The target of this action is part of the command, as an array with one index; the other
        // actions work from the active index and take no parameter.
        const Json parameter = action == PrompterActions::toBookmarkWithParameter ? Json::array({to}) : Json();
        QCOMPARE(prompter.press(action, parameter), action);
        QCOMPARE(state.activeBookmarkIndex, to);
        QCOMPARE(state.pos, state.bookmarks[to].yPos);
    }

    // Covers two different outcomes. A parameter outside the list finds no binding, so pressing it
    // returns nothing. Next and previous in a script without bookmarks are still bound and report
    // themselves as handled, but change neither the position nor the active index.
    void bookmarkJumpsWithoutATarget()
    {
        Prompter prompter({threeBookmarks(), linesContent(manyLines(40))});
        prompter.start();
        ScriptState &state = prompter.state();
        state.activeBookmarkIndex = 1;
        state.pos = 50;
        // A bookmark index beyond the list has no binding.
        QCOMPARE(prompter.press(PrompterActions::toBookmarkWithParameter, Json::array({3})), std::nullopt);
        QCOMPARE(state.activeBookmarkIndex, 1);
        // A script without bookmarks stays where it is.
        prompter.start(1);
        // The state is fetched anew because the reference above was taken for the first script,
        // while the second is now active.
        prompter.state().pos = 50;
        for (const PrompterActions action : {PrompterActions::nextBookmark, PrompterActions::previousBookmark}) {
            QCOMPARE(prompter.press(action), action);
            QCOMPARE(prompter.state().pos, 50.0);
            QCOMPARE(prompter.state().activeBookmarkIndex, -1);
        }
    }

    // Starting at script 0 of three, previous wraps to 2 and next wraps back to 0. The state kept
    // for a script survives leaving it, so a reader returns to the same position.
    void scriptsWrapAround()
    {
        Prompter prompter({linesContent({QStringLiteral("zero")}), linesContent({QStringLiteral("one")}),
                           linesContent({QStringLiteral("two")})});
        prompter.start();
        PrompterController &controller = *prompter.controller;
        // The spy is attached after the set-up, so it records only what the script changes emit.
        // An empty string list is the argument the test looks for.
        QSignalSpy dirty(&controller, &BaseController::updated);
        prompter.press(PrompterActions::previousScript);
        QCOMPARE(controller.activeScriptIndex(), 2);
        // The leading filler lines come first in lines, so the first line of the script's own text
        // is at the index equal to their count. This shows that the lines were rebuilt and not
        // just the index changed.
        QCOMPARE(controller.lines[controller.fillerLineCount()].line.text(), QStringLiteral("two"));
        QVERIFY(dirty.contains(QVariantList{QStringList()}));
        prompter.press(PrompterActions::nextScript);
        QCOMPARE(controller.activeScriptIndex(), 0);
        prompter.press(PrompterActions::toScriptWithParameter, Json::array({1}));
        QCOMPARE(controller.activeScriptIndex(), 1);
        QCOMPARE(controller.scriptStates.size(), 3);

        // Returning to a script resumes its state.
        controller.scriptStates[1].pos = 42;
        prompter.press(PrompterActions::nextScript);
        prompter.press(PrompterActions::previousScript);
        QCOMPARE(prompter.state().pos, 42.0);
        QCOMPARE(controller.scriptMenuEntries.size(), 3);
        QCOMPARE(controller.scriptMenuEntries[2].title, controller.universalDocument().script(2).name());
    }

    // Rows are built from neighbouring pairs of the list, so twelve actions give eleven rows. If
    // each action wins over the one before it, together they fix the whole order; moving a binding
    // in the controller shows up in the rows next to it.
    void bindingOrder_data()
    {
        QTest::addColumn<PrompterActions>("earlier");
        QTest::addColumn<PrompterActions>("later");
        // A command assigned to two actions triggers the one bound later.
        const QList<PrompterActions> order{
            PrompterActions::previousBookmark, PrompterActions::nextBookmark, PrompterActions::toEnd,
            PrompterActions::toStart,          PrompterActions::previousScript, PrompterActions::nextScript,
            PrompterActions::skipDown,         PrompterActions::skipUp,         PrompterActions::scrollDown,
            PrompterActions::scrollUp,         PrompterActions::togglePause,    PrompterActions::close,
        };
        for (qsizetype i = 0; i + 1 < order.size(); ++i) {
            const QByteArray name = QByteArray(enumName(order[i + 1]).data()) + " after " + enumName(order[i]).data();
            QTest::newRow(name.constData()) << order[i] << order[i + 1];
        }
    }

    void bindingOrder()
    {
        QFETCH(PrompterActions, earlier);
        QFETCH(PrompterActions, later);
        // The same Shift-A is assigned to both actions, so the action returned shows which of the
        // two bindings won.
        const KeyboardInputCommand shiftA(65, false, true, false);
        Options options;
        options.assignments.insert(earlier, {shiftA});
        options.assignments.insert(later, {shiftA});
        Prompter prompter({linesContent(manyLines(40))}, options);
        prompter.start();
        QCOMPARE(prompter.controller->handleInput(shiftA), later);
    }

    void bindingPrecedence()
    {
        const KeyboardInputCommand space(keySpace, false, false, false);
        const GestureInputCommand tap(InputGestureTypes::tap);
        Options options;
        ActionAssignments &assignments = options.assignments;
        // The gesture is appended to the existing assignments instead of replacing them, because
        // the checks below still rely on the space key for togglePause and on Escape for close.
        assignments.insert(PrompterActions::togglePause, assignments.value(PrompterActions::togglePause) << tap);
        assignments.insert(PrompterActions::close, assignments.value(PrompterActions::close) << tap);
        Prompter prompter({Json::array({textOp("a\n"), bookmarkOp("A", space), textOp("\n")})}, options);
        prompter.start();
        PrompterController &controller = *prompter.controller;

        // The bookmark's shortcut is also assigned to togglePause: the action wins.
        QCOMPARE(controller.handleInput(space), PrompterActions::togglePause);
        QVERIFY(prompter.state().isPaused);

        // Close only emits a request; the test itself sets closing, as the receiver of the signal
        // would have to. Once the flag is set, further close inputs emit nothing, so the count
        // stays at 1.
        QSignalSpy close(&controller, &PrompterController::closeRequested);
        QCOMPARE(controller.handleInput(tap), PrompterActions::close);
        QCOMPARE(close.size(), 1);
        QVERIFY(controller.calledFromInterface);
        controller.closing = true;
        controller.handleInput(tap);
        QCOMPARE(close.size(), 1);

        // Global bindings survive the set-ups; script bindings are replaced.
        controller.closing = false;
        // A second set-up after the flag is cleared. Escape must still reach close, and the script
        // jump from the panel must still be bound.
        prompter.start();
        QCOMPARE(controller.handleInput(KeyboardInputCommand(keyEscape, false, false, false)), PrompterActions::close);
        QCOMPARE(controller.handleInput(PanelInputCommand(PrompterActions::toScriptWithParameter, Json::array({0}))),
                 PrompterActions::toScriptWithParameter);
    }

    // Both callbacks run in the middle of a frame and may change what the frame is working on. The
    // frame therefore has to read the active script and the closing flag again after each call
    // instead of relying on what it read at the beginning.
    void frameFollowsWhatTheRoleChanged()
    {
        Prompter prompter({linesContent(manyLines(40)), linesContent(manyLines(40))});
        PrompterController &controller = *prompter.controller;
        auto role = std::make_unique<ScriptChangingRole>(controller);
        // The reference is taken before ownership moves to the controller, so the test can still
        // steer the role afterwards.
        ScriptChangingRole &changing = *role;
        controller.setPrompterInterface(std::move(role));
        prompter.start();
        prompter.state().speedIndex = 5; // three pixels a frame

        // The role changes to a script never shown before while the frame shows the position:
        // the frame goes on with that script (at its initial speed index 0, one pixel).
        changing.changeScriptTo = 1;
        prompter.ticker.advance();
        QCOMPARE(controller.activeScriptIndex(), 1);
        // A 5 here would mean that the frame had kept the old script's state. The positions below
        // confirm it: script 0 has not moved its three pixels and script 1 has moved one.
        QCOMPARE(changing.syncedSpeedIndexes, QList<int>{0});
        QCOMPARE(controller.scriptStates[0].pos, 0.0);
        QCOMPARE(controller.scriptStates[1].pos, 1.0);

        // The role closes the prompter while it hands over the values: nothing moves.
        controller.scriptStates[1].speedIndex = 1;
        changing.closeOnSync = true;
        prompter.ticker.advance();
        QCOMPARE(controller.scriptStates[1].pos, 1.0);
    }

    // Input that leads to no action returns an empty optional. This happens before the set-up, for
    // an unbound key, for the action unknown, and when the action found is not in the list of
    // permitted ones; an empty second argument permits all of them.
    void processInputLimits()
    {
        Prompter prompter({linesContent({QStringLiteral("a")})});
        PrompterController &controller = *prompter.controller;
        const KeyboardInputCommand space(keySpace, false, false, false);
        // Before the first set-up only close and script changes act.
        QCOMPARE(controller.processInput(space, std::nullopt), std::nullopt);
        prompter.start();
        QCOMPARE(controller.processInput(KeyboardInputCommand(90, false, false, false), std::nullopt), std::nullopt);
        QCOMPARE(controller.processInput(PanelInputCommand(PrompterActions::unknown), std::nullopt), std::nullopt);
        const QList<PrompterActions> onlyClose{PrompterActions::close};
        QCOMPARE(controller.processInput(space, onlyClose), std::nullopt);
        // Checks the state as well as the return value: a refused action must not have run before
        // it was refused.
        QVERIFY(!prompter.state().isPaused);
        QCOMPARE(controller.processInput(space, std::nullopt), PrompterActions::togglePause);
        QVERIFY(prompter.state().isPaused);
    }

    // The tooltip takes the first keyboard command and passes over gestures, even when a gesture
    // is listed first as for scrollUp. An action with gestures alone gets the text for no
    // shortcut.
    void keyboardShortcutTooltip()
    {
        Options options;
        options.assignments.insert(PrompterActions::scrollUp, {GestureInputCommand(InputGestureTypes::gestureUp),
                                                               KeyboardInputCommand(keyArrowUp, false, true, false)});
        options.assignments.insert(PrompterActions::skipUp, {});
        options.assignments.insert(PrompterActions::togglePause, {GestureInputCommand(InputGestureTypes::tap)});
        Prompter prompter({linesContent({QStringLiteral("a")})}, options);
        prompter.start();
        const PrompterController &controller = *prompter.controller;
        QCOMPARE(controller.getKeyboardShortcutTooltip(PrompterActions::close),
                 QStringLiteral("Keyboard Shortcut: Escape"));
        QCOMPARE(controller.getKeyboardShortcutTooltip(PrompterActions::scrollUp),
                 QStringLiteral("Keyboard Shortcut: Shift-Arrow Up"));
        QCOMPARE(controller.getKeyboardShortcutTooltip(PrompterActions::togglePause),
                 QStringLiteral("Keyboard Shortcut: (None)"));
    }

    // The rate is measured over a window of frame durations that must add up to a second. Time
    // progress is then the shown position divided by that rate, in milliseconds.
    void timeProgress()
    {
        Prompter prompter({linesContent(manyLines(200))});
        qint64 now = 0;
        prompter.controller->setClock([&now] { return now; });
        prompter.start();
        PrompterController &controller = *prompter.controller;
        prompter.state().speedIndex = 1; // one pixel per frame
        // Moves the clock first and then runs the frame, so the argument is the gap since the
        // previous frame. The clock counts microseconds, hence the factor of 1000.
        auto frame = [&](int milliseconds) {
            now += qint64(milliseconds) * 1000;
            prompter.ticker.advance();
        };
        frame(0); // first sample only remembers the time
        for (int i = 0; i < 50; ++i)
            frame(20);
        // 50 gaps of 20 ms complete the second: 1 px per 20 ms.
        QVERIFY(controller.timeProgress.pixelsPerMillisecond);
        QCOMPARE(*controller.timeProgress.pixelsPerMillisecond, 1.0 / 20);
        // The time is that of the position shown by the frame.
        QCOMPARE(controller.timeProgress.timeProgress, qint64(prompter.view.offset() * 20));

        // A gap of more than a second does not count as a frame duration: the rate and the
        // collected durations are dropped. The displayed time stays as it was until a new rate is
        // known, and the next window starts with the single entry 20.
        frame(1001); // the window was hidden
        QVERIFY(!controller.timeProgress.pixelsPerMillisecond);
        const qint64 shown = controller.timeProgress.timeProgress;
        frame(20);
        QCOMPARE(controller.timeProgress.timeProgress, shown);
        QCOMPARE(controller.timeProgress.frameDurations, QList<int>{20});
    }

    // With this indicator type the time counts what is left: at a quarter of the scrollable
    // height, three quarters remain, divided by the rate of 0.1 pixels per millisecond.
    void remainingTimeAndPercentage()
    {
        Options options;
        options.properties = [](Properties &properties) {
            properties.setPrompterProgressIndicatorType(QStringLiteral("remainingTime"));
        };
        Prompter prompter({linesContent(manyLines(200))}, options);
        qint64 now = 0;
        prompter.controller->setClock([&now] { return now; });
        prompter.start();
        PrompterController &controller = *prompter.controller;
        const double scrollable = controller.allLinesHeight() - 600;
        prompter.state().pos = scrollable / 4;
        QCOMPARE(controller.scriptPercentage(), 0.25);
        controller.timeProgress.pixelsPerMillisecond = 0.1;
        // Pausing keeps the position at exactly a quarter while the frames run, and shows that the
        // time is still refreshed during a pause.
        prompter.state().isPaused = true;
        prompter.ticker.advance();
        now += 16000;
        prompter.ticker.advance();
        QCOMPARE(controller.timeProgress.timeProgress, qint64((scrollable - scrollable / 4) / 0.1));
        // Twice the scrollable height lies past the end, and the percentage is capped at 1.0
        // instead of reporting 2.0.
        prompter.state().pos = scrollable * 2;
        QCOMPARE(controller.scriptPercentage(), 1.0);
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
KESTROVA_CORE_TEST_MAIN(TestScrollEngine)
#include "tst_scrollengine.moc"
