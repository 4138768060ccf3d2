/*
 * Searches the active script's text, keeps the offsets of the matches and moves a selection among
 * them. The offsets hold only for the text they were found in, so an edit marks them stale and
 * stepping or replacing searches again before it uses an index. A replacement edits the
 * QTextDocument itself and then starts over from the first match. performedChanged reports the
 * match count and position after a search or step, or that the search was reset.
 */
#include "editor/editorfindreplace.h"

#include "document/universaldocument.h"
#include "editor/editorcontroller.h"
#include "editor/editorscripts.h"
#include "editor/richtextcontroller.h"
#include "editor/textsearchhelper.h"

#include <QTextDocument>

namespace kestrova {

EditorFindReplace::EditorFindReplace(EditorController &editor)
    : _editor(editor)
{
}

QTextDocument *EditorFindReplace::_activeScriptText() const
{
    const UniversalDocument *document = _editor.activeDocument();
    const std::optional<int> active = document ? document->activeScriptIndexInRange() : std::nullopt;
    return active ? document->script(*active).document() : nullptr;
}

void EditorFindReplace::_search()
{
    // Drops the watch on the previously searched text first, or edits to a script that is no
    // longer searched would still mark these results stale.
    disconnect(_findDocumentWatch);
    _findDocument = _activeScriptText();
    _findResults = _findDocument ? TextSearchHelper::search(*_findDocument, _findText) : QList<int>();
    _findResultsStale = false;
    if (_findDocument) {
        // Edits while the editor has no focus (undo from the toolbar, a bookmark from its
        // menu) move the text under the stored offsets.
        _findDocumentWatch = connect(_findDocument, &QTextDocument::contentsChanged, this,
                                     [this] { _findResultsStale = true; });
    }
}

void EditorFindReplace::_refreshFindResults()
{
    if (_findResultsStale || _findDocument != _activeScriptText())
        _search();
}

void EditorFindReplace::find(const QString &text, int index)
{
    int step = 0;
    // The same text again means "next match": with 3 matches, index 0 moves to 1, and index 2
    // gives 3, which is out of range and wraps to 0. A new text is searched and starts at 0.
    if (text == _findText) {
        _refreshFindResults();
        step = index + 1 >= 0 && index + 1 < _findResults.size() ? index + 1 : 0;
    } else {
        _findText = text;
        _search();
    }
    if (!_findResults.isEmpty())
        highlight(step);
    Q_EMIT performedChanged(true, int(_findResults.size()), step);
}

void EditorFindReplace::cycleResults(int index, bool forward)
{
    _refreshFindResults();
    const int count = int(_findResults.size());
    int step = 0;
    if (count > 0) {
        step = forward ? index + 1 : index - 1;
        // With 3 matches, forward from 2 gives 3 and wraps to 0, and back from 0 gives -1 and
        // wraps to 2. An index further out starts again at 0.
        if (step >= count || step < -1)
            step = 0;
        else if (step == -1)
            step = count - 1;
        highlight(step);
    }
    Q_EMIT performedChanged(true, count, step);
}

void EditorFindReplace::highlight(int index)
{
    if (index < 0 || index >= _findResults.size())
        return;
    const int offset = _findResults.at(index);
    const int length = int(_findText.size());
    const UniversalDocument *document = _editor.activeDocument();
    const std::optional<int> active = document ? document->activeScriptIndexInRange() : std::nullopt;
    // The selection needs an editor for the script, but the signal below goes out even without
    // one.
    if (RichTextController *editor = active ? _editor._scripts->editor(*active) : nullptr)
        editor->updateSelection(offset, offset + length);
    Q_EMIT matchHighlighted(offset, length);
}

void EditorFindReplace::replace(const QString &replacement, int index)
{
    if (_findText.isEmpty())
        return;
    // After an edit the index counts the matches of the text as it is now.
    _refreshFindResults();
    if (_findDocument && index >= 0 && index < _findResults.size())
        TextSearchHelper::replaceAt(*_findDocument, _findResults.at(index), int(_findText.size()), replacement);
    _findFromStart();
}

void EditorFindReplace::replaceAll(const QString &replacement)
{
    if (_findText.isEmpty())
        return;
    // One search bounds the work: matches the replacements bring are not replaced again.
    _search();
    if (_findDocument)
        TextSearchHelper::replaceAll(*_findDocument, _findResults, int(_findText.size()), replacement);
    _findFromStart();
}

void EditorFindReplace::_findFromStart()
{
    // Copied because reset() clears _findText. The cleared field also makes find() take its
    // new-text branch, which lands on match 0 instead of stepping to 1.
    const QString text = _findText;
    reset();
    find(text, 0);
}

void EditorFindReplace::reset()
{
    disconnect(_findDocumentWatch);
    _findDocument = nullptr;
    _findText.clear();
    _findResults.clear();
    _findResultsStale = false;
    Q_EMIT performedChanged(false, 0, 0);
}

} // namespace kestrova
