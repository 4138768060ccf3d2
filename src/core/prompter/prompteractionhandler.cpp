/*
 * Turns input commands into prompter actions and performs them on the active script.
 * registerInputs fills the controller's input map; processInput looks a command up there, tests
 * whether its action may run now and calls the matching method through a table of member pointers
 * indexed by action. The methods change the ScriptState held by the controller, and after a jump
 * they let the scroll engine bring the position back within its limits. Changes of script go to
 * the prompter interface instead, and closing is only requested by a signal.
 */
#include "prompter/prompteractionhandler.h"

#include "command/keyboardinputcommand.h"
#include "command/panelinputcommand.h"
#include "document/universaldocument.h"
#include "document/universalscript.h"
#include "i18n/apptranslations.h"
#include "prompter/prompterinterface.h"
#include "prompter/prompterscrollengine.h"

#include <algorithm>

namespace kestrova {

namespace {

// The actions whose assigned inputs belong to the script, in binding order: a command
// assigned to several of them triggers the later one.
constexpr std::array scriptActionOrder{
    PrompterActions::previousBookmark, PrompterActions::nextBookmark, PrompterActions::toEnd,
    PrompterActions::toStart,          PrompterActions::previousScript, PrompterActions::nextScript,
    PrompterActions::skipDown,         PrompterActions::skipUp,         PrompterActions::scrollDown,
    PrompterActions::scrollUp,         PrompterActions::togglePause,
};

// The four actions whose methods never call scriptState(), so they can run while the active script
// has no state yet.
bool actsWithoutScriptState(PrompterActions action)
{
    return action == PrompterActions::close || action == PrompterActions::previousScript
        || action == PrompterActions::nextScript || action == PrompterActions::toScriptWithParameter;
}

int intParameter(const Json &parameters)
{
    // The order matters: front() may only be called on a non-empty array. An array holding 3 gives
    // 3; null, an empty array or 2.0 gives -1, which the callers take as no index.
    if (!parameters.is_array() || parameters.empty() || !parameters.front().is_number_integer())
        return -1;
    return parameters.front().get<int>();
}

} // namespace

PrompterActionHandler::PrompterActionHandler(PrompterController &controller, PrompterScrollEngine &scrollEngine,
                                             PrompterController::AssignedInputs assignedInputs)
    : _controller(controller), _scrollEngine(scrollEngine), _assignedInputs(std::move(assignedInputs))
{
    // An action without an entry here keeps the null pointer the table starts with, and
    // processInput answers nothing for it.
    auto set = [this](PrompterActions action, Operation operation) {
        _operations[std::size_t(action)] = operation;
    };
    set(PrompterActions::close, &PrompterActionHandler::closePrompter);
    set(PrompterActions::togglePause, &PrompterActionHandler::_togglePausePrompter);
    set(PrompterActions::scrollUp, &PrompterActionHandler::_scrollUpPrompter);
    set(PrompterActions::scrollDown, &PrompterActionHandler::_scrollDownPrompter);
    set(PrompterActions::skipUp, &PrompterActionHandler::_skipUpPrompter);
    set(PrompterActions::skipDown, &PrompterActionHandler::_skipDownPrompter);
    set(PrompterActions::previousBookmark, &PrompterActionHandler::_toPreviousBookmark);
    set(PrompterActions::nextBookmark, &PrompterActionHandler::_toNextBookmark);
    set(PrompterActions::toStart, &PrompterActionHandler::_toStartPrompter);
    set(PrompterActions::toEnd, &PrompterActionHandler::_toEndPrompter);
    set(PrompterActions::previousScript, &PrompterActionHandler::_toPreviousScript);
    set(PrompterActions::nextScript, &PrompterActionHandler::_toNextScript);
    set(PrompterActions::toBookmarkWithParameter, &PrompterActionHandler::_toBookmark);
    set(PrompterActions::toScriptWithParameter, &PrompterActionHandler::_toScript);
}

// Each refusal returns before inputPerformed is emitted, so listeners hear only of actions that
// are really started. An answered action means its method was called, not that anything moved:
// nextBookmark is answered even for a script without bookmarks.
std::optional<PrompterActions> PrompterActionHandler::processInput(
    const BaseCommand &command, const std::optional<QList<PrompterActions>> &allowPerformLocally)
{
    const InputBinding *found = _controller.inputMap.find(command);
    if (!found)
        return std::nullopt;
    // The operation may rebuild the map (a change of script), so keep a copy.
    const InputBinding binding = *found;
    const Operation operation = _operations[std::size_t(binding.action)];
    if (!operation)
        return std::nullopt;
    // No list allows every action, while an empty list allows none.
    if (allowPerformLocally && !allowPerformLocally->contains(binding.action))
        return std::nullopt;
    // Inputs that arrive before the first set-up can only close or change the script.
    if (!_controller.isScriptStateReady() && !actsWithoutScriptState(binding.action))
        return std::nullopt;
    // Told before the operation, which may close the prompter.
    Q_EMIT _controller.inputPerformed(binding.action);
    (this->*operation)(binding.parameters);
    return binding.action;
}

// The constructor calls this with `onlyGlobal`, and every set-up calls it again without. Bookmarks
// are bound first, then the script actions, then close; as a later binding replaces an earlier one
// for the same command, an action key wins over a bookmark's shortcut and a close input wins over
// both.
void PrompterActionHandler::registerInputs(bool onlyGlobal)
{
    // Calling an empty std::function would throw, so without an assignment source the actions are
    // left with their panel commands.
    auto assigned = [this](PrompterActions action) {
        return _assignedInputs ? _assignedInputs(action) : QList<BaseCommand>();
    };

    if (onlyGlobal) {
        _controller.scriptMenuEntries.clear();
        for (int s = 0; s < _controller.scriptCount(); ++s) {
            // The menu entry and the map share one command, so choosing entry 2 finds the binding
            // with the parameter array holding 2, which _toScript reads back as index 2.
            const PanelInputCommand command(PrompterActions::toScriptWithParameter, Json::array({s}));
            _controller.scriptMenuEntries.append({s, _controller.universalDocument().script(s).name(), command});
            _controller.inputMap.bind(command, {PrompterActions::toScriptWithParameter, Json::array({s}), true});
        }
    } else {
        // The last script's bindings have to go first, or a shortcut of a bookmark this script
        // lacks would stay bound with an index that no longer fits. Global bindings stay.
        _controller.inputMap.removeNonGlobal();
        // Needs a state for the active script, which is why setupScript runs the layout before it
        // registers inputs.
        ScriptState &state = _controller.scriptState();
        state.bookmarkMenuEntries.clear();
        for (int b = 0; b < state.bookmarks.size(); ++b) {
            const InputBinding binding{PrompterActions::toBookmarkWithParameter, Json::array({b}), false};
            const ScriptState::Bookmark &bookmark = state.bookmarks[b];
            // The shortcut is optional; the panel command below reaches the bookmark either way,
            // through the same binding.
            if (bookmark.shortcut)
                _controller.inputMap.bind(*bookmark.shortcut, binding);
            const PanelInputCommand command(PrompterActions::toBookmarkWithParameter, Json::array({b}));
            _controller.inputMap.bind(command, binding);
            state.bookmarkMenuEntries.append({b, bookmark.title, command});
        }
        for (PrompterActions action : scriptActionOrder) {
            const InputBinding binding{action, nullptr, false};
            for (const BaseCommand &command : assigned(action))
                _controller.inputMap.bind(command, binding);
            // Bound even when the user assigned no input, so the panel's button works for each of
            // these actions.
            _controller.inputMap.bind(PanelInputCommand(action), binding);
        }
    }
    // Marked global, so that closing stays possible while a change of script clears the other
    // bindings.
    const InputBinding closeBinding{PrompterActions::close, nullptr, true};
    for (const BaseCommand &command : assigned(PrompterActions::close))
        _controller.inputMap.bind(command, closeBinding);
    _controller.inputMap.bind(PrompterController::_getDefaultCloseCommand(), closeBinding);
}

QString PrompterActionHandler::keyboardShortcutTooltip(PrompterActions action) const
{
    QString label;
    // Reads the bindings in force rather than the user's assignments: a key taken over by a later
    // action is not shown for the earlier one, and before the first set-up the script actions have
    // no key. The first keyboard entry in the map's order is used, and panel commands are passed
    // over.
    for (const InputMap::Entry &entry : _controller.inputMap.entries()) {
        if (entry.second.action != action)
            continue;
        if (const auto key = entry.first.as<KeyboardInputCommand>()) {
            label = key->getKeyLabel();
            break;
        }
    }
    if (label.isNull())
        label = AppTranslations::tr(QStringLiteral("placeholderNone"));
    return AppTranslations::tr(QStringLiteral("prompterPanelKeyboardShortcutTooltip"), {label});
}

void PrompterActionHandler::closePrompter(const Json &)
{
    if (_controller.closing)
        return;
    // Set before the signal, as a directly connected slot runs inside the emit.
    _controller.calledFromInterface = true;
    Q_EMIT _controller.closeRequested();
}

void PrompterActionHandler::_togglePausePrompter(const Json &)
{
    ScriptState &state = _controller.scriptState();
    state.isPaused = !state.isPaused;
    static const QStringList groups{PrompterController::widgetIdTogglePauseButtonDirty};
    _controller.updateMarkDirty(groups);
}

void PrompterActionHandler::_scrollUpPrompter(const Json &parameters)
{
    // The scrollUp action is the one that passes true for `downward`; scrollDown passes false.
    _changeSpeed(true, parameters);
}

void PrompterActionHandler::_scrollDownPrompter(const Json &parameters)
{
    _changeSpeed(false, parameters);
}

// One step faster toward `downward`, or one slower while moving the other way; at rest the
// direction turns. A paused prompter resumes, starting from rest if it moved the other way.
void PrompterActionHandler::_changeSpeed(bool downward, const Json &parameters)
{
    ScriptState &state = _controller.scriptState();
    if (state.isPaused) {
        _togglePausePrompter(parameters);
        // Paused at index 5 in the other direction, the index drops to 0 and the direction turns,
        // so the step below starts at 1. Paused at 5 in the same direction, it resumes at 6.
        if (state.isMoveDownward != downward) {
            state.speedIndex = 0;
            state.isMoveDownward = downward;
        }
    }
    // From index 1, a step against the movement gives 0, the next one turns the direction and
    // stays at 0, and a third gives 1 the new way.
    if (state.isMoveDownward == downward) {
        state.speedIndex = std::min(state.speedIndex + 1, PrompterController::maxSpeedIndex);
    } else if (--state.speedIndex < 0) {
        state.speedIndex = 0;
        state.isMoveDownward = downward;
    }
    // The reading rate measured so far belongs to the old speed.
    _scrollEngine.resetTimeProgress();
}

void PrompterActionHandler::_skipUpPrompter(const Json &)
{
    // A larger pos lies further into the script, so this moves toward the end and can only overrun
    // the lower limit: 1000 with a view of 600 becomes 1600 before the adjustment.
    _controller.scriptState().pos += _scrollEngine.visibleHeight();
    _scrollEngine.adjustLowerPos();
}

void PrompterActionHandler::_skipDownPrompter(const Json &)
{
    // The opposite of _skipUpPrompter: 200 with a view of 600 becomes -400, which the upper limit
    // has to correct.
    _controller.scriptState().pos -= _scrollEngine.visibleHeight();
    _scrollEngine.adjustUpperPos();
}

void PrompterActionHandler::_toStartPrompter(const Json &)
{
    const QList<PrompterLine> &lines = _controller.lines;
    const int fillerLineCount = _controller.fillerLineCount();
    // The leading filler lines take the first indexes, so with 12 of them the text starts at
    // lines[12]. The test also covers an empty line list.
    if (fillerLineCount >= lines.size())
        return;
    _controller.scriptState().pos = lines[fillerLineCount].yPos;
    _scrollEngine.adjustUpperPos();
}

void PrompterActionHandler::_toEndPrompter(const Json &)
{
    const QList<PrompterLine> &lines = _controller.lines;
    if (lines.isEmpty())
        return;
    ScriptState &state = _controller.scriptState();
    if (_controller.fillerSuppressed) {
        state.pos = lines.last().yPos - _scrollEngine.visibleHeight();
    } else {
        // The first trailing filler line; a count of 0 (a view too short for filler lines)
        // has none and the jump does nothing. A count received from a host may exceed the lines.
        const qsizetype k = lines.size() - _controller.fillerLineCount();
        if (k < 0 || k >= lines.size())
            return;
        // With 100 lines and a count of 12, k is 88. If that line's yPos is 5000 and the view is
        // 600 high, pos becomes 4400, which puts the end of the text at the bottom edge of the
        // view.
        state.pos = lines[k].yPos - _scrollEngine.visibleHeight();
    }
    _scrollEngine.adjustLowerPos();
}

void PrompterActionHandler::_goToBookmark(int index)
{
    ScriptState &state = _controller.scriptState();
    // All bookmark actions end here, so this one test also drops the -1 of an unreadable
    // parameter.
    if (index < 0 || index >= state.bookmarks.size())
        return;
    state.pos = state.bookmarks[index].yPos;
    // A bookmark may lie near either end of the script, so both limits are applied.
    _scrollEngine.adjustUpperPos();
    _scrollEngine.adjustLowerPos();
    // Next and previous step from this index and not from pos, so they still advance when the
    // limits pull neighbouring bookmarks to one position.
    state.activeBookmarkIndex = index;
}

void PrompterActionHandler::_toBookmark(const Json &parameters)
{
    _goToBookmark(intParameter(parameters));
}

void PrompterActionHandler::_toNextBookmark(const Json &)
{
    const ScriptState &state = _controller.scriptState();
    const int count = int(state.bookmarks.size());
    if (count == 0)
        return;
    // With 4 bookmarks, -1 (none visited) gives 0 and 3 wraps to 0. The remainder also brings a
    // left-over index into range: 9 gives 2.
    const int next = state.activeBookmarkIndex == -1 ? 0 : (state.activeBookmarkIndex + 1) % count;
    _goToBookmark(next);
}

void PrompterActionHandler::_toPreviousBookmark(const Json &)
{
    const ScriptState &state = _controller.scriptState();
    const int count = int(state.bookmarks.size());
    if (count == 0)
        return;
    // With 4 bookmarks, both -1 and 0 lead to 3, the last one.
    int previous = state.activeBookmarkIndex == -1 ? count - 1 : state.activeBookmarkIndex - 1;
    // The index may be left from an earlier set-up with more bookmarks.
    if (previous < 0 || previous >= count)
        previous = count - 1;
    _goToBookmark(previous);
}

void PrompterActionHandler::_toNextScript(const Json &)
{
    // Without an active script the index is -1, so this starts at script 0; after the last script
    // it wraps to 0 as well.
    int next = _controller.activeScriptIndex() + 1;
    if (next >= _controller.scriptCount())
        next = 0;
    _controller.prompterInterface().toScript(next);
}

void PrompterActionHandler::_toPreviousScript(const Json &)
{
    int previous = _controller.activeScriptIndex() - 1;
    // Both the first script and the -1 of no active script wrap to the last one.
    if (previous < 0)
        previous = _controller.scriptCount() - 1;
    _controller.prompterInterface().toScript(previous);
}

void PrompterActionHandler::_toScript(const Json &parameters)
{
    const int index = intParameter(parameters);
    if (index >= 0)
        _controller.prompterInterface().toScript(index);
}

} // namespace kestrova
