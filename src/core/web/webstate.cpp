/*
 * Reads a prompter's current state and turns it into JSON for the web side: a small snapshot of
 * playback and bookmarks, and a larger one of the laid-out text. A byte key built from the
 * layout's measures lets a caller compare two moments without building the text. Nothing is kept
 * between calls, so each result describes the controller as it is during that call.
 */
#include "web/webstate.h"

#include "document/universaldocument.h"
#include "prompter/promptercontroller.h"

namespace kestrova {

Json WebState::of(const PrompterController *prompter)
{
    const bool ready = prompter && prompter->isScriptStateReady();
    // These defaults are the whole answer for a null prompter and for one whose script state is
    // not ready; the two differ in prompterOpen alone.
    Json state{{"prompterOpen", prompter != nullptr}, {"isPaused", true}, {"speedIndex", 0},
               {"isMoveDownward", true}, {"pos", 0.0}, {"progress", 0.0}, {"scriptName", ""},
               {"scriptIndex", -1}, {"bookmarks", Json::array()}};
    // Returns before the script state is touched. The keys added at the end (scriptCount,
    // timeProgress, progressIndicator) are then absent, so a reader has to cope without them.
    if (!ready)
        return state;
    const ScriptState &script = prompter->scriptState();
    const int index = prompter->activeScriptIndex();
    state["isPaused"] = script.isPaused;
    state["speedIndex"] = script.speedIndex;
    state["isMoveDownward"] = script.isMoveDownward;
    state["pos"] = script.pos;
    state["progress"] = prompter->scriptPercentage();
    state["scriptName"] = index >= 0 ? prompter->universalDocument().script(index).name().toStdString() : "";
    state["scriptIndex"] = index;
    for (const ScriptState::Bookmark &bookmark : script.bookmarks) {
        // The title reads "(KEY) label"; the key goes on its own.
        const qsizetype keyEnd = bookmark.title.indexOf(QStringLiteral(") "));
        // For "(F5) Intro" the closing bracket is at 3, so the label starts at 5 and reads
        // "Intro". A title without the leading bracket, or without ") ", is kept whole.
        const QString label = bookmark.title.startsWith(u'(') && keyEnd > 0 ? bookmark.title.mid(keyEnd + 2)
                                                                             : bookmark.title;
        // A bookmark need not have a shortcut; it then gets an empty string, so both fields are
        // present in each entry.
        state["bookmarks"].push_back(
            {{"label", label.toStdString()},
             {"shortcut", bookmark.shortcut ? bookmark.shortcut->getKeyLabel().toStdString() : ""}});
    }
    state["scriptCount"] = prompter->scriptCount();
    state["timeProgress"] = prompter->timeProgress.timeProgress;
    state["progressIndicator"] = std::string(enumName(prompter->progressIndicatorType));
    return state;
}

Json WebState::textOf(const PrompterController &prompter)
{
    Json lines = Json::array();
    for (const PrompterLine &line : prompter.lines) {
        // The positions set the number of sub-lines. The texts and the offset ranges can be
        // shorter lists, so each is checked against its own size before it is indexed.
        for (qsizetype i = 0; i < line.subLinePositions.size(); ++i) {
            // A screen keeps each sub-line's text; otherwise its offsets in the copy name it.
            QString text = i < line.subLineTexts.size() ? line.subLineTexts[i] : QString();
            if (text.isEmpty() && i < line.offsetRanges.size()) {
                const auto [first, last] = line.offsetRanges[i];
                // The range counts from the same origin as the line's position and includes its
                // last character. A line at 100 with the range 110 to 119 gives mid(10, 10).
                text = line.line.text().mid(first - line.line.position(), last - first + 1);
            }
            if (text.endsWith(u'\n'))
                text.chop(1);
            // Filler and empty lines only take room, which their neighbours' places already show.
            if (text.trimmed().isEmpty())
                continue;
            const auto [top, height] = line.subLinePositions[i];
            lines.push_back(Json::array({top, height, text.toStdString()}));
        }
    }
    return Json{{"width", prompter.localViewSize().width()},
                {"viewHeight", prompter.localViewSize().height()},
                {"leftMargin", prompter.leftMargin},
                {"rightMargin", prompter.rightMargin},
                {"height", prompter.allLinesHeight()},
                {"lines", std::move(lines)},
                {"cueMarker", prompter.cueMarkerVerticalPercentage},
                {"cueMarkerColor", prompter.cueMarkerColor.name().toStdString()},
                {"mirror", prompter.isReversed}};
}

QByteArray WebState::layoutKey(const PrompterController &prompter)
{
    // Addresses, counts, sizes and marker settings are joined into one string to be compared as a
    // whole; a 1920 by 1080 view adds "1920x1080". The addresses hold only within this process.
    const QSizeF view = prompter.localViewSize();
    return QByteArray::number(quintptr(&prompter)) + ' ' + QByteArray::number(quintptr(prompter.layoutScript()))
           + ' ' + QByteArray::number(prompter.lines.size()) + ' ' + QByteArray::number(prompter.allLinesHeight())
           + ' ' + QByteArray::number(view.width()) + 'x' + QByteArray::number(view.height()) + ' '
           + QByteArray::number(prompter.leftMargin) + ' ' + QByteArray::number(prompter.isReversed) + ' '
           + QByteArray::number(prompter.cueMarkerVerticalPercentage) + prompter.cueMarkerColor.name().toLatin1();
}

} // namespace kestrova
