/*
 * Turns one script into measured lines that the prompter can scroll through. Set-up first reads
 * and resolves everything that can be refused, then makes a private copy with filler lines around
 * the text and its bookmark marks taken out, and walks that copy's blocks in order, adding up
 * heights and character offsets as it goes. Lines, scroll state and display values go into the
 * shared controller, while the copy and the removed mark offsets stay here for translating offsets
 * to and from the editor. The Json returned has the same shape as the optional input, so one
 * device's result can drive another's set-up and give matching line heights.
 */
#include "prompter/prompterlayout.h"

#include "document/bookmarkembed.h"
#include "document/embedformat.h"
#include "document/universaldocument.h"
#include "document/universalscript.h"
#include "properties/cuemarkerimage.h"
#include "properties/properties.h"
#include "prompter/promptercontroller.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace kestrova {

namespace {

// Both ends are inclusive, so the range {0, 4} reads "0-4" and covers five characters.
QString offsetRangeText(const std::pair<int, int> &range)
{
    return QString::number(range.first) + QLatin1Char('-') + QString::number(range.second);
}

// A value's name, or its number when it is outside the enumeration and has none.
template <typename E>
std::string enumValueName(E value)
{
    const auto number = static_cast<std::underlying_type_t<E>>(value);
    // Names are looked up for 0 up to enumCount - 1; a number outside that would have no entry to
    // return.
    if (number >= 0 && std::size_t(number) < enumCount<E>())
        return std::string(enumName(value));
    return std::to_string(number);
}

} // namespace

// Both arguments are kept as references, so they must outlive this object.
PrompterLayout::PrompterLayout(PrompterController &controller, UniversalDocument &document)
    : _controller(controller), _document(document)
{
}

// Defined here because the header only forward declares UniversalScript, and the unique_ptr needs
// the complete type to delete it.
PrompterLayout::~PrompterLayout() = default;

// With no setupScriptResult the copy is made from the document and measured here; with one, the
// script, bookmark offsets and line sizes come from the peer. The index is checked in both cases,
// because the scroll state is stored under it.
Json PrompterLayout::setupScript(int scriptIndex, const std::optional<Json> &setupScriptResult)
{
    // Everything that can fail comes before the first change, so a refused set-up leaves
    // the prompter as it was.
    if (scriptIndex < 0 || scriptIndex >= _document.scriptCount())
        throw std::runtime_error("Unexpected scriptIndex: " + std::to_string(scriptIndex));
    QList<BookmarkOffset> bookmarkOffsets;
    QList<std::pair<double, double>> lineDimensions;
    std::unique_ptr<UniversalScript> copy;
    int receivedFillerLineCount = 0;
    const bool received = setupScriptResult.has_value();
    if (received) {
        try {
            // The received parts are read into locals, so a missing key or a wrong type halfway
            // through leaves the controller untouched.
            copy = UniversalScript::fromJson(setupScriptResult->at("script"));
            for (const Json &entry : setupScriptResult->at("bookmarkOffsets"))
                bookmarkOffsets.append({QString::fromStdString(entry.at("bookmarkData").get<std::string>()),
                                        entry.at("documentOffset").get<int>()});
            for (const Json &entry : setupScriptResult->at("lineDimensions"))
                lineDimensions.append({entry.at("width").get<double>(), entry.at("height").get<double>()});
            // The received script holds the host's filler lines, however many this device's
            // fonts would have made.
            receivedFillerLineCount =
                std::max(0, setupScriptResult->at("diag").at("_fillerLineCount").get<int>());
        } catch (const Json::exception &error) {
            // Json's own exceptions are turned into a runtime_error; other exceptions pass through
            // as they are.
            throw std::runtime_error(std::string("Unexpected setupScriptResult: ") + error.what());
        }
    } else {
        // Going through Json gives an independent copy, so the filler lines and removed marks
        // never reach the document being edited.
        copy = UniversalScript::fromJson(_document.script(scriptIndex).toJson());
    }
    copy->document()->setUndoRedoEnabled(false); // the copy is never edited by hand

    // Every value the layout reads, resolved at once.
    const Properties &scriptProperties = *copy->properties();
    Properties properties(Properties::levelScript);
    properties.setSectionPrompterDisplayValues(scriptProperties);
    const bool initialScrollPaused = scriptProperties.prompterInitialScrollPaused().value;
    const int initialSpeedIndex =
        std::clamp(scriptProperties.prompterInitialSpeedIndex().value, 0, PrompterController::maxSpeedIndex);

    const QSizeF localViewSize = _controller.localViewSize();
    // A host's size replaces the local one for margins, wrapping and filler; the local size is
    // still needed for the scale and for noticing a resize.
    const QSizeF viewSize = _hostDeviceSize.value_or(localViewSize);
    // _margins throws on an unknown full screen mode, so it has to run before the first change
    // below.
    const auto [viewLeftMargin, viewRightMargin] = _margins(viewSize, properties);
    const PrompterTextStyle textStyle(properties.prompterFontName().value, properties.prompterFontSize().value,
                                      properties.prompterDefaultTextColor().value,
                                      properties.prompterFontHeight().value);
    // A hidden cue marker takes no width away from the text.
    const double viewCueMarkerSize =
        properties.prompterShowCueMarker().value ? properties.prompterCueMarkerSize().value : 0;
    const double scrollableWidth = viewSize.width() - (viewLeftMargin + viewRightMargin + viewCueMarkerSize);

    // From here on nothing fails.
    _laidOutViewSize = localViewSize;
    _document.setActiveScriptIndex(scriptIndex);
    // An existing entry is kept, so setting up the same script again does not bring back its
    // initial pause and speed.
    if (!_controller.scriptStates.contains(scriptIndex))
        _controller.scriptStates.insert(scriptIndex, ScriptState(initialScrollPaused, initialSpeedIndex));

    _controller.remoteViewSize = viewSize;
    const double scaleWidth = viewSize.width() > 0 ? localViewSize.width() / viewSize.width() : 1;
    const double scaleHeight = viewSize.height() > 0 ? localViewSize.height() / viewSize.height() : 1;
    // The smaller ratio lets the whole laid-out view fit. A 1600x900 host view on an 800x600 local
    // one gives 0.5 and 0.67, so 0.5 is used. An empty view size counts as a ratio of 1 instead of
    // dividing by zero.
    _controller.localViewScale = std::min(scaleWidth, scaleHeight);
    _controller.customStyles = textStyle;
    _controller.leftMargin = viewLeftMargin;
    _controller.rightMargin = viewRightMargin;
    _controller.cueMarkerSize = viewCueMarkerSize;

    // An offset of -1 means there is no editor cursor. The flag is set here but not cleared here,
    // so later set-ups also go without filler unless something else resets it.
    if (_controller.editorCursorOffset() != -1)
        _controller.fillerSuppressed = true;
    double fillerLineHeight = 0;
    _fillerLineCount = 0;
    if (!_controller.fillerSuppressed) {
        QTextLayout emptyLayout;
        fillerLineHeight = _controller.customStyles.layoutEmpty(emptyLayout, scrollableWidth).height;
        if (received) {
            // The received script already contains these lines, so the count is recorded and
            // nothing is inserted.
            _fillerLineCount = receivedFillerLineCount;
        } else {
            // A view shorter than one filler line gets none rather than -1.
            if (fillerLineHeight > 0)
                _fillerLineCount = std::max(0, int(viewSize.height() / fillerLineHeight) - 1);
            _insertFillerLines(*copy, _fillerLineCount);
        }
    }

    // This must follow the filler insertion: the offsets then already count the filler lines above
    // the text and match the final copy.
    if (!received)
        bookmarkOffsets = _removeBookmarkMarks(*copy);
    _removedMarkOffsets.clear();
    for (const BookmarkOffset &offset : std::as_const(bookmarkOffsets))
        _removedMarkOffsets.append(offset.documentOffset);
    QHash<int, int> bookmarkLines; // document offset -> first pair at it
    // Going backwards lets the lowest index overwrite the others when several pairs share an
    // offset. Marks removed here have distinct offsets, so this matters for received pairs.
    for (int i = bookmarkOffsets.size() - 1; i >= 0; --i)
        bookmarkLines.insert(bookmarkOffsets[i].documentOffset, i);

    // The lines hold QTextBlock handles into this copy's document, so the copy has to live as long
    // as they do. Replacing it destroys the previous copy, which is why the old lines are cleared
    // straight after.
    _layoutScript = std::move(copy);
    QList<PrompterLine> &lines = _controller.lines;
    lines.clear();
    _allLinesHeight = 0;
    _charOffset = 0;
    // Bookmarks are collected anew by _processLine; without this a repeated set-up would list them
    // twice.
    _controller.scriptState().bookmarks.clear();

    const QTextDocument &textDocument = *_layoutScript->document();
    lines.reserve(textDocument.blockCount());
    int lineIndex = 0;
    // Blocks must be taken in document order, because _processLine places a line at the height and
    // character offset where the previous one ended.
    for (QTextBlock line = textDocument.begin(); line.isValid(); line = line.next())
        _processLine(line, lineIndex++, bookmarkLines, bookmarkOffsets, lineDimensions, scrollableWidth);

    // Needs the finished lines, since it searches their offset ranges.
    if (_controller.editorCursorOffset() != -1)
        _moveToEditorCursor();
    _applyDisplaySettings(properties);

    Json result = Json::object();
    // Not purely informative: a receiving set-up reads "_fillerLineCount" back from here and
    // refuses a result without it.
    result["diag"] = _diag(scaleWidth, scaleHeight, scrollableWidth, fillerLineHeight);
    result["script"] = _layoutScript->toJson();
    Json offsets = Json::array();
    for (const BookmarkOffset &offset : std::as_const(bookmarkOffsets))
        offsets.push_back(Json{{"bookmarkData", offset.bookmarkData.toStdString()},
                               {"documentOffset", offset.documentOffset}});
    result["bookmarkOffsets"] = std::move(offsets);
    Json dimensions = Json::array();
    for (const PrompterLine &line : std::as_const(lines))
        dimensions.push_back(Json{{"width", line.width}, {"height", line.height}});
    // One entry per block in document order; the receiver matches them to its lines by index.
    result["lineDimensions"] = std::move(dimensions);
    return result;
}

// Gives the left and right margins in the view's own units. The fixed-ratio modes centre a frame
// and ignore the margin property unless the frame does not fit.
std::pair<double, double> PrompterLayout::_margins(const QSizeF &viewSize, const Properties &properties) const
{
    // Both values are percentages measured from the left edge, so the right margin is what remains
    // up to 100: the pair 0 and 100 leaves no margin on either side.
    const MarginPair margin = properties.prompterHorizontalMargin().value;
    const std::pair<double, double> propertyMargins{margin.first / 100 * viewSize.width(),
                                                    (100 - margin.second) / 100 * viewSize.width()};
    double frameWidth = 0;
    const FullScreenMode fullScreenMode = _controller.fullScreenMode();
    switch (fullScreenMode) {
    case FullScreenMode::no:
    case FullScreenMode::fullWidth:
        return propertyMargins;
    case FullScreenMode::fourByThree:
        // A 1920x1080 view gets a 4:3 frame 1440 wide, which leaves 240 on each side; the 16:9
        // frame is 1920 wide and leaves 0.
        frameWidth = viewSize.height() / 3 * 4;
        break;
    case FullScreenMode::sixteenByNine:
        frameWidth = viewSize.height() / 9 * 16;
        break;
    default:
        throw std::runtime_error("Unexpected fullScreenMode: " + enumValueName(fullScreenMode));
    }
    // A view narrower than the frame, such as 1080x1920 held upright, would otherwise get negative
    // margins.
    if (frameWidth > viewSize.width())
        return propertyMargins;
    const double side = (viewSize.width() - frameWidth) / 2;
    return {side, side};
}

// Adds count empty lines at each end, so the text grows by twice that many blocks.
void PrompterLayout::_insertFillerLines(UniversalScript &script, int count)
{
    if (count <= 0)
        return;
    QTextDocument &document = *script.document();
    // Filler lines are plain: they must not take the list or alignment of their
    // neighbours, and the text lines keep their own.
    const QTextBlockFormat firstFormat = document.firstBlock().blockFormat();
    // Both formats are read before the insertion, which splits the first and last blocks and can
    // pass their formats on to the new ones. In a script of one block they are the same.
    const QTextBlockFormat lastFormat = document.lastBlock().blockFormat();
    const QTextCharFormat firstCharFormat = document.firstBlock().charFormat();
    // insertText starts a new block at each newline, so count newlines make exactly count extra
    // lines.
    const QString fillers(count, QLatin1Char('\n'));
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.setPosition(0);
    cursor.insertText(fillers, QTextCharFormat());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(fillers, QTextCharFormat());
    cursor.endEditBlock();

    QTextBlock block = document.firstBlock();
    // Inserting at 0 pushes the text down. With a count of 2, blocks 0 and 1 are filler and the
    // loop ends on block 2, the original first line, whose formats are then restored.
    for (int i = 0; i < count; ++i, block = block.next())
        QTextCursor(block).setBlockFormat(QTextBlockFormat());
    QTextCursor(block).setBlockFormat(firstFormat);
    QTextCursor(block).setBlockCharFormat(firstCharFormat);
    block = document.lastBlock();
    // The same walk from the end, stopping on the original last line.
    for (int i = 0; i < count; ++i, block = block.previous())
        QTextCursor(block).setBlockFormat(QTextBlockFormat());
    QTextCursor(block).setBlockFormat(lastFormat);
}

// Collects the marks first and deletes them afterwards, so the walk never runs over text that is
// changing. The returned offsets are ascending and refer to the text without marks.
QList<PrompterLayout::BookmarkOffset> PrompterLayout::_removeBookmarkMarks(UniversalScript &script)
{
    QTextDocument &document = *script.document();
    QList<BookmarkOffset> pairs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A bookmark line holds the mark and nothing else.
        if (block.length() != 2 || block.text().at(0) != QChar::ObjectReplacementCharacter)
            continue;
        const QTextCharFormat format = block.begin().fragment().charFormat();
        // Other inline objects, such as images, use the same replacement character, so the format
        // has to confirm that this is an embed.
        if (!EmbedFormat::isEmbed(format))
            continue;
        pairs.append({EmbedFormat::data(format), block.position()});
    }
    QTextCursor cursor(&document);
    for (int i = 0; i < pairs.size(); ++i) {
        // The i marks deleted before this one moved it i places to the left: marks found at 10, 12
        // and 30 end up at 10, 11 and 28.
        pairs[i].documentOffset -= i;
        cursor.setPosition(pairs[i].documentOffset);
        // Deletes the mark but not the block separator, so an empty line stays in its place and
        // the number of lines is unchanged.
        cursor.deleteChar();
    }
    return pairs;
}

// Measures one block and appends it to the controller's lines, then advances _allLinesHeight and
// _charOffset for the next call.
void PrompterLayout::_processLine(const QTextBlock &line, int lineIndex, const QHash<int, int> &bookmarkLines,
                                  const QList<BookmarkOffset> &bookmarkOffsets,
                                  const QList<std::pair<double, double>> &lineDimensions, double scrollableWidth)
{
    ScriptState &state = _controller.scriptState();
    // Matches the start of a block exactly; an offset that falls inside a line adds no bookmark.
    const auto bookmark = bookmarkLines.constFind(line.position());
    if (bookmark != bookmarkLines.cend()) {
        const QString &data = bookmarkOffsets[*bookmark].bookmarkData;
        state.bookmarks.append({BookmarkEmbed::formatTitle(data), BookmarkEmbed::getShortcut(data), _allLinesHeight});
    }

    QTextLayout layout;
    const LineMeasurement measured = _controller.customStyles.layoutBlock(layout, line, scrollableWidth);
    double width = scrollableWidth;
    double height = measured.height;
    // A result that lists fewer lines than the script holds keeps the local measurement.
    if (lineIndex < lineDimensions.size()) {
        // The received size decides the line's box and where the next line starts, while the
        // sub-line tops and heights below remain the local measurements.
        width = lineDimensions[lineIndex].first;
        height = lineDimensions[lineIndex].second;
    }

    PrompterLine prompterLine;
    prompterLine.line = line;
    prompterLine.yPos = _allLinesHeight;
    prompterLine.width = width;
    prompterLine.height = height;
    // QTextBlock's text leaves out the block separator, though it takes up one offset in the
    // document; the newline stands for it.
    const QString text = line.text() + QLatin1Char('\n');
    const int lineStart = _charOffset;
    const qsizetype count = measured.endOffsets.size();
    prompterLine.offsetRanges.reserve(count);
    prompterLine.subLinePositions.reserve(count);
    prompterLine.subLineTexts.reserve(count);
    for (qsizetype k = 0; k < count; ++k) {
        // End offsets are inclusive and relative to the block. For "hello world" starting at 10
        // with ends 5 and 11, the ranges are 10-15 and 16-21, the texts "hello " and "world\n",
        // and the next line starts at 22.
        const int end = lineStart + measured.endOffsets[k];
        prompterLine.offsetRanges.append({_charOffset, end});
        prompterLine.subLineTexts.append(text.mid(_charOffset - lineStart, end - _charOffset + 1));
        _charOffset = end + 1;
        prompterLine.subLinePositions.append({_allLinesHeight + measured.tops[k], measured.heights[k]});
    }
    _controller.lines.append(std::move(prompterLine));
    _allLinesHeight += height;
}

// Accounts for removed marks but not for filler lines. With marks at editor offsets 10 and 12,
// stored as 10 and 11, editor offset 15 becomes 13, and 12, the second mark itself, becomes 11.
int PrompterLayout::_layoutOffsetOf(int editorOffset) const
{
    int layoutOffset = editorOffset;
    for (qsizetype i = 0; i < _removedMarkOffsets.size(); ++i) {
        // Mark i stood in the editor's text after the i marks removed before it.
        if (_removedMarkOffsets[i] + i < editorOffset)
            --layoutOffset;
    }
    return layoutOffset;
}

// The reverse of _layoutOffsetOf. The stored offsets are already in the copy's terms, so they are
// compared without adding an index: with marks stored at 10 and 11, offset 13 becomes 15 again.
int PrompterLayout::editorOffsetOf(int layoutOffset) const
{
    int editorOffset = layoutOffset;
    for (const int removed : _removedMarkOffsets) {
        if (removed < layoutOffset)
            ++editorOffset;
    }
    return editorOffset;
}

// Scrolls to the top of the wrapped sub-line holding the cursor, not merely to the top of its
// paragraph. If no range contains the offset, the position stays as it was.
void PrompterLayout::_moveToEditorCursor()
{
    const int cursor = _layoutOffsetOf(_controller.editorCursorOffset());
    for (const PrompterLine &line : std::as_const(_controller.lines)) {
        for (qsizetype k = 0; k < line.offsetRanges.size(); ++k) {
            const auto [start, end] = line.offsetRanges[k];
            if (start <= cursor && cursor <= end) {
                _controller.scriptState().pos = line.subLinePositions[k].first;
                return;
            }
        }
    }
}

void PrompterLayout::_applyDisplaySettings(const Properties &properties)
{
    _controller.backgroundColor = properties.prompterBackgroundColor().value;
    // Every mode other than host follows the controller's setting.
    const bool mirrored = _controller.prompterMode() == PrompterModes::host
        ? properties.prompterReverseTextOnHost().value
        : properties.prompterReverseTextOnController().value;
    // Starting again from the identity keeps a repeated set-up from adding a second half-turn,
    // which would undo the mirroring.
    _controller.matrixLine = QMatrix4x4();
    // This entry makes depth affect the perspective divide. It is set before the rotation, which
    // is multiplied onto the right of it.
    _controller.matrixLine(3, 2) = 0.001f;
    if (mirrored)
        _controller.matrixLine.rotate(180, 0, 1, 0);
    _controller.isReversed = mirrored;

    _controller.cueMarkerVerticalPercentage = properties.prompterCueMarkerVerticalPosition().value / 100;
    // A name that is not among the images shows the first one rather than nothing.
    const QString imageName = properties.prompterCueMarkerImage().value;
    const QList<CueMarkerImage> &images = CueMarkerImage::supported();
    // Relies on the list of supported images not being empty.
    _controller.cueMarkerImage = images.first().iconData;
    for (const CueMarkerImage &image : images) {
        if (image.name == imageName) {
            _controller.cueMarkerImage = image.iconData;
            break;
        }
    }
    _controller.cueMarkerColor = properties.prompterCueMarkerColor().value;
    _controller.progressIndicatorType = enumFromName(properties.prompterProgressIndicatorType().value,
                                                     ProgressIndicatorTypes::percentage);
    _controller.showSpeedIndicator = properties.prompterShowSpeedIndicator().value;
    _controller.showDirectionIndicator = properties.prompterShowDirectionIndicator().value;
    // Dividing by 10.0 keeps the fraction even for a whole number: 5 becomes 0.5.
    _controller.indicatorOpacity = properties.prompterIndicatorOpacity().value / 10.0;
}

// Reads most of its values from the controller and the running totals, so it has to be called
// after the lines have been laid out.
Json PrompterLayout::_diag(double scaleWidth, double scaleHeight, double scrollableWidth,
                           double fillerLineHeight) const
{
    Json diag = Json::object();
    diag["remoteViewSize.width"] = _controller.remoteViewSize.width();
    diag["remoteViewSize.height"] = _controller.remoteViewSize.height();
    diag["localViewSize.width"] = _controller.localViewSize().width();
    diag["localViewSize.height"] = _controller.localViewSize().height();
    diag["scaleWidth"] = scaleWidth;
    diag["scaleHeight"] = scaleHeight;
    diag["localViewScale"] = _controller.localViewScale;
    diag["leftMargin"] = _controller.leftMargin;
    diag["rightMargin"] = _controller.rightMargin;
    diag["cueMarkerSize"] = _controller.cueMarkerSize;
    diag["scrollableWidth"] = scrollableWidth;
    diag["_fillerLineHeight"] = fillerLineHeight;
    diag["_fillerLineCount"] = _fillerLineCount;
    diag["_allLinesHeight"] = _allLinesHeight;
    // Counts all the lines, including those left out of the "lines" array below once maxDiagLines
    // is reached.
    diag["lines.length"] = _controller.lines.size();
    Json lineMaps = Json::array();
    const qsizetype described = std::min<qsizetype>(_controller.lines.size(), maxDiagLines);
    for (qsizetype i = 0; i < described; ++i) {
        const PrompterLine &line = _controller.lines.at(i);
        const QString text = line.line.text();
        Json subLines = Json::array();
        for (qsizetype k = 0; k < line.offsetRanges.size(); ++k) {
            Json subLine = Json::object();
            subLine["text"] = line.subLineTexts[k].toStdString();
            subLine["offsetRanges"] = offsetRangeText(line.offsetRanges[k]).toStdString();
            subLine["yPos"] = line.subLinePositions[k].first;
            subLine["yHeight"] = line.subLinePositions[k].second;
            subLines.push_back(std::move(subLine));
        }
        Json lineMap = Json::object();
        lineMap["plainText"] = (text + QLatin1Char('\n')).toStdString();
        // Includes the block separator, so an empty line has length 1, in keeping with the offset
        // ranges.
        lineMap["length"] = text.size() + 1;
        lineMap["yPos"] = line.yPos;
        lineMap["width"] = line.width;
        lineMap["height"] = line.height;
        lineMap["subLines"] = std::move(subLines);
        lineMaps.push_back(std::move(lineMap));
    }
    diag["lines"] = std::move(lineMaps);
    return diag;
}

} // namespace kestrova
