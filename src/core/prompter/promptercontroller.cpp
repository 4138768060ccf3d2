#include "prompter/promptercontroller.h"

#include "app/asynchelper.h"
#include "app/approutes.h"
#include "app/controllerregistry.h"
#include "app/navigationport.h"
#include "app/windowmanagerport.h"
#include "command/keyboardinputcommand.h"
#include "command/mediainputcommand.h"
#include "document/bookmarkembed.h"
#include "document/embedformat.h"
#include "document/universaldocument.h"
#include "document/universalscript.h"
#include "i18n/apptranslations.h"
#include "input/mediaeventservice.h"
#include "logging/applogger.h"
#include "misc/mischelper.h"
#include "platform/screenwakelock.h"
#include "profile/platformhelper.h"
#include "properties/cuemarkerimage.h"
#include "prompter/controllerprompterinterface.h"
#include "prompter/frameticker.h"
#include "prompter/hostprompterinterface.h"
#include "prompter/prompterscrollview.h"
#include "prompter/standaloneprompterinterface.h"
#include "properties/properties.h"
#include "remote/remotemanagerservice.h"
#include "settings/appsettings.h"

#include <QCoro/QCoroTimer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <type_traits>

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

qint64 monotonicMicroseconds()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return timer.nsecsElapsed() / 1000;
}

QString rangeText(const std::pair<int, int> &range)
{
    return QString::number(range.first) + QLatin1Char('-') + QString::number(range.second);
}

bool actsWithoutScriptState(PrompterActions action)
{
    return action == PrompterActions::close || action == PrompterActions::previousScript
        || action == PrompterActions::nextScript || action == PrompterActions::toScriptWithParameter;
}

// A value's name, or its number when it is outside the enumeration and has none.
template <typename E>
std::string valueName(E value)
{
    const auto number = static_cast<std::underlying_type_t<E>>(value);
    if (number >= 0 && std::size_t(number) < enumCount<E>())
        return std::string(enumName(value));
    return std::to_string(number);
}

QSizeF boundedViewSize(const QSizeF &size)
{
    const auto bound = [](double extent) {
        return std::isnan(extent) ? 0.0 : std::clamp(extent, 0.0, PrompterController::maxViewExtent);
    };
    return QSizeF(bound(size.width()), bound(size.height()));
}

int intParameter(const Json &parameters)
{
    if (!parameters.is_array() || parameters.empty() || !parameters.front().is_number_integer())
        return -1;
    return parameters.front().get<int>();
}

} // namespace

PrompterController::PrompterController(std::unique_ptr<UniversalDocument> universalDocument,
                                       AssignedInputs assignedInputs, PrompterModes prompterMode,
                                       int editorCursorOffset, FullScreenMode fullScreenMode, QObject *parent)
    : BaseController(parent),
      _universalDocument(std::move(universalDocument)),
      _assignedInputs(std::move(assignedInputs)),
      _prompterMode(prompterMode),
      _editorCursorOffset(editorCursorOffset),
      _fullScreenMode(fullScreenMode),
      _prompterInterface(std::make_unique<StandAlonePrompterInterface>(*this)),
      _clock(monotonicMicroseconds)
{
    _initSpeedList();
    _buildPrompterActions();
    _registerInputs(true);
}

PrompterController::AssignedInputs PrompterController::assignedInputsOf(const AppSettings &settings)
{
    return [&settings](PrompterActions action) { return settings.actionAssignments.value(action); };
}

PrompterController::~PrompterController()
{
    if (_ticker)
        _ticker->setCallback({});
    if (_holdsWakeLock)
        ScreenWakeLock::instance().disable();
}

void PrompterController::setLocalViewSize(const QSizeF &size)
{
    _localViewSize = boundedViewSize(size);
}

void PrompterController::setHostDeviceSize(double width, double height)
{
    _hostDeviceSize = boundedViewSize(QSizeF(width, height));
}

void PrompterController::setTicker(FrameTicker *ticker)
{
    if (_ticker)
        _ticker->setCallback({});
    _ticker = ticker;
    if (_ticker)
        _ticker->setCallback([this] { _onTick(); });
}

void PrompterController::setPrompterInterface(std::unique_ptr<PrompterInterface> prompterInterface)
{
    _prompterInterface = std::move(prompterInterface);
}

void PrompterController::attachRemoteRole(RemoteManagerService &remoteManager)
{
    _remoteManager = &remoteManager;
    const auto whenBroken = [this](bool broken) {
        if (broken)
            _onBrokenLink();
    };
    switch (_prompterMode) {
    case PrompterModes::standAlone:
        break;
    case PrompterModes::controller:
        _linkWatch.append(connect(&remoteManager, &RemoteManagerService::clientConnectedChanged, this,
                                  [whenBroken](bool connected) { whenBroken(!connected); }));
        setPrompterInterface(std::make_unique<ControllerPrompterInterface>(*this, remoteManager));
        break;
    case PrompterModes::host:
        _linkWatch.append(connect(&remoteManager, &RemoteManagerService::serverActivatedChanged, this,
                                  [whenBroken](bool activated) { whenBroken(!activated); }));
        _linkWatch.append(connect(&remoteManager, &RemoteManagerService::serverConnectionsChanged, this,
                                  [this, whenBroken] {
                                      whenBroken(_remoteManager && _remoteManager->serverConnections().isEmpty());
                                  }));
        setPrompterInterface(std::make_unique<HostPrompterInterface>(*this, remoteManager));
        break;
    }
}

RemoteManagerService *PrompterController::remoteManager() const
{
    return _remoteManager;
}

void PrompterController::_onBrokenLink()
{
    for (const QMetaObject::Connection &connection : std::as_const(_linkWatch))
        disconnect(connection);
    _linkWatch.clear();
    errorMessage = AppTranslations::tr(QStringLiteral("prompterErrorBrokenConnection"));
    _closePrompter(Json());
}

int PrompterController::activeScriptIndex() const
{
    return _universalDocument->activeScriptIndexInRange().value_or(-1);
}

int PrompterController::scriptCount() const
{
    return _universalDocument->scriptCount();
}

bool PrompterController::isScriptStateReady() const
{
    return scriptStates.contains(activeScriptIndex());
}

ScriptState &PrompterController::scriptState()
{
    return scriptStates.find(activeScriptIndex()).value();
}

const ScriptState &PrompterController::scriptState() const
{
    return scriptStates.find(activeScriptIndex()).value();
}

void PrompterController::updateMarkDirty(const QStringList &groups)
{
    update(groups);
}

void PrompterController::resetActiveScriptIndex()
{
    _universalDocument->setActiveScriptIndex(-1);
}

// ---------------------------------------------------------------------------------------
// Layout

Json PrompterController::setupScript(int scriptIndex, const std::optional<Json> &setupScriptResult)
{
    // Everything that can fail comes before the first change, so a refused set-up leaves
    // the prompter as it was.
    if (scriptIndex < 0 || scriptIndex >= scriptCount())
        throw std::runtime_error("Unexpected scriptIndex: " + std::to_string(scriptIndex));
    QList<BookmarkOffset> bookmarkOffsets;
    QList<std::pair<double, double>> lineDimensions;
    std::unique_ptr<UniversalScript> copy;
    int receivedFillerLineCount = 0;
    const bool received = setupScriptResult.has_value();
    if (received) {
        try {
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
            throw std::runtime_error(std::string("Unexpected setupScriptResult: ") + error.what());
        }
    } else {
        copy = UniversalScript::fromJson(_universalDocument->script(scriptIndex).toJson());
    }
    copy->document()->setUndoRedoEnabled(false); // the copy is never edited by hand

    // Every value the layout reads, resolved at once.
    const Properties &scriptProperties = *copy->properties();
    Properties properties(Properties::levelScript);
    properties.setSectionPrompterDisplayValues(scriptProperties);
    const bool initialScrollPaused = scriptProperties.prompterInitialScrollPaused().value;
    const int initialSpeedIndex = std::clamp(scriptProperties.prompterInitialSpeedIndex().value, 0, maxSpeedIndex);

    const QSizeF viewSize = _hostDeviceSize.value_or(_localViewSize);
    const auto [viewLeftMargin, viewRightMargin] = _margins(viewSize, properties);
    const PrompterTextStyle textStyle(properties.prompterFontName().value, properties.prompterFontSize().value,
                                      properties.prompterDefaultTextColor().value,
                                      properties.prompterFontHeight().value);
    const double viewCueMarkerSize =
        properties.prompterShowCueMarker().value ? properties.prompterCueMarkerSize().value : 0;
    const double scrollableWidth = viewSize.width() - (viewLeftMargin + viewRightMargin + viewCueMarkerSize);

    // From here on nothing fails.
    _laidOutViewSize = _localViewSize;
    _universalDocument->setActiveScriptIndex(scriptIndex);
    if (!scriptStates.contains(scriptIndex))
        scriptStates.insert(scriptIndex, ScriptState(initialScrollPaused, initialSpeedIndex));

    remoteViewSize = viewSize;
    const double scaleWidth = remoteViewSize.width() > 0 ? _localViewSize.width() / remoteViewSize.width() : 1;
    const double scaleHeight = remoteViewSize.height() > 0 ? _localViewSize.height() / remoteViewSize.height() : 1;
    localViewScale = std::min(scaleWidth, scaleHeight);
    customStyles = textStyle;
    leftMargin = viewLeftMargin;
    rightMargin = viewRightMargin;
    cueMarkerSize = viewCueMarkerSize;

    if (_editorCursorOffset != -1)
        fillerSuppressed = true;
    double fillerLineHeight = 0;
    _fillerLineCount = 0;
    if (!fillerSuppressed) {
        QTextLayout emptyLayout;
        fillerLineHeight = customStyles.layoutEmpty(emptyLayout, scrollableWidth).height;
        if (received) {
            _fillerLineCount = receivedFillerLineCount;
        } else {
            // A view shorter than one filler line gets none rather than -1.
            if (fillerLineHeight > 0)
                _fillerLineCount = std::max(0, int(remoteViewSize.height() / fillerLineHeight) - 1);
            _insertFillerLines(*copy, _fillerLineCount);
        }
    }

    if (!received)
        bookmarkOffsets = _removeBookmarkMarks(*copy);
    _removedMarkOffsets.clear();
    for (const BookmarkOffset &offset : std::as_const(bookmarkOffsets))
        _removedMarkOffsets.append(offset.documentOffset);
    QHash<int, int> bookmarkLines; // document offset -> first pair at it
    for (int i = bookmarkOffsets.size() - 1; i >= 0; --i)
        bookmarkLines.insert(bookmarkOffsets[i].documentOffset, i);

    _layoutScript = std::move(copy);
    lines.clear();
    _allLinesHeight = 0;
    charOffset = 0;
    scriptState().bookmarks.clear();

    const QTextDocument &textDocument = *_layoutScript->document();
    lines.reserve(textDocument.blockCount());
    int lineIndex = 0;
    for (QTextBlock line = textDocument.begin(); line.isValid(); line = line.next())
        _setupScriptProcessLine(line, lineIndex++, bookmarkLines, bookmarkOffsets, lineDimensions, scrollableWidth);

    if (_editorCursorOffset != -1)
        _moveToEditorCursor();
    _applyDisplaySettings(properties);

    _registerInputs();
    _initSpeedList();
    tickIndex = 0;
    _resetTimeProgress();

    Json result = Json::object();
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
    result["lineDimensions"] = std::move(dimensions);
    return result;
}

std::pair<double, double> PrompterController::_margins(const QSizeF &viewSize, const Properties &properties) const
{
    const MarginPair margin = properties.prompterHorizontalMargin().value;
    const std::pair<double, double> propertyMargins{margin.first / 100 * viewSize.width(),
                                                    (100 - margin.second) / 100 * viewSize.width()};
    double frameWidth = 0;
    switch (_fullScreenMode) {
    case FullScreenMode::no:
    case FullScreenMode::fullWidth:
        return propertyMargins;
    case FullScreenMode::fourByThree:
        frameWidth = viewSize.height() / 3 * 4;
        break;
    case FullScreenMode::sixteenByNine:
        frameWidth = viewSize.height() / 9 * 16;
        break;
    default:
        throw std::runtime_error("Unexpected fullScreenMode: " + valueName(_fullScreenMode));
    }
    if (frameWidth > viewSize.width())
        return propertyMargins;
    const double side = (viewSize.width() - frameWidth) / 2;
    return {side, side};
}

void PrompterController::_insertFillerLines(UniversalScript &script, int count)
{
    if (count <= 0)
        return;
    QTextDocument &document = *script.document();
    // Filler lines are plain: they must not take the list or alignment of their
    // neighbours, and the text lines keep their own.
    const QTextBlockFormat firstFormat = document.firstBlock().blockFormat();
    const QTextBlockFormat lastFormat = document.lastBlock().blockFormat();
    const QTextCharFormat firstCharFormat = document.firstBlock().charFormat();
    const QString fillers(count, QLatin1Char('\n'));
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.setPosition(0);
    cursor.insertText(fillers, QTextCharFormat());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(fillers, QTextCharFormat());
    cursor.endEditBlock();

    QTextBlock block = document.firstBlock();
    for (int i = 0; i < count; ++i, block = block.next())
        QTextCursor(block).setBlockFormat(QTextBlockFormat());
    QTextCursor(block).setBlockFormat(firstFormat);
    QTextCursor(block).setBlockCharFormat(firstCharFormat);
    block = document.lastBlock();
    for (int i = 0; i < count; ++i, block = block.previous())
        QTextCursor(block).setBlockFormat(QTextBlockFormat());
    QTextCursor(block).setBlockFormat(lastFormat);
}

QList<PrompterController::BookmarkOffset> PrompterController::_removeBookmarkMarks(UniversalScript &script)
{
    QTextDocument &document = *script.document();
    QList<BookmarkOffset> pairs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A bookmark line holds the mark and nothing else.
        if (block.length() != 2 || block.text().at(0) != QChar::ObjectReplacementCharacter)
            continue;
        const QTextCharFormat format = block.begin().fragment().charFormat();
        if (!EmbedFormat::isEmbed(format))
            continue;
        pairs.append({EmbedFormat::data(format), block.position()});
    }
    QTextCursor cursor(&document);
    for (int i = 0; i < pairs.size(); ++i) {
        pairs[i].documentOffset -= i;
        cursor.setPosition(pairs[i].documentOffset);
        cursor.deleteChar();
    }
    return pairs;
}

void PrompterController::_setupScriptProcessLine(const QTextBlock &line, int lineIndex,
                                                 const QHash<int, int> &bookmarkLines,
                                                 const QList<BookmarkOffset> &bookmarkOffsets,
                                                 const QList<std::pair<double, double>> &lineDimensions,
                                                 double scrollableWidth)
{
    ScriptState &state = scriptState();
    const auto bookmark = bookmarkLines.constFind(line.position());
    if (bookmark != bookmarkLines.cend()) {
        const QString &data = bookmarkOffsets[*bookmark].bookmarkData;
        state.bookmarks.append({BookmarkEmbed::formatTitle(data), BookmarkEmbed::getShortcut(data), _allLinesHeight});
    }

    QTextLayout layout;
    const LineMeasurement measured = customStyles.layoutBlock(layout, line, scrollableWidth);
    double width = scrollableWidth;
    double height = measured.height;
    // A result that lists fewer lines than the script holds keeps the local measurement.
    if (lineIndex < lineDimensions.size()) {
        width = lineDimensions[lineIndex].first;
        height = lineDimensions[lineIndex].second;
    }

    PrompterLine prompterLine;
    prompterLine.line = line;
    prompterLine.yPos = _allLinesHeight;
    prompterLine.width = width;
    prompterLine.height = height;
    const QString text = line.text() + QLatin1Char('\n');
    const int lineStart = charOffset;
    const qsizetype count = measured.endOffsets.size();
    prompterLine.offsetRanges.reserve(count);
    prompterLine.subLinePositions.reserve(count);
    prompterLine.subLineTexts.reserve(count);
    for (qsizetype k = 0; k < count; ++k) {
        const int end = lineStart + measured.endOffsets[k];
        prompterLine.offsetRanges.append({charOffset, end});
        prompterLine.subLineTexts.append(text.mid(charOffset - lineStart, end - charOffset + 1));
        charOffset = end + 1;
        prompterLine.subLinePositions.append({_allLinesHeight + measured.tops[k], measured.heights[k]});
    }
    lines.append(std::move(prompterLine));
    _allLinesHeight += height;
}

int PrompterController::_layoutOffsetOf(int editorOffset) const
{
    int layoutOffset = editorOffset;
    for (qsizetype i = 0; i < _removedMarkOffsets.size(); ++i) {
        // Mark i stood in the editor's text after the i marks removed before it.
        if (_removedMarkOffsets[i] + i < editorOffset)
            --layoutOffset;
    }
    return layoutOffset;
}

int PrompterController::_editorOffsetOf(int layoutOffset) const
{
    int editorOffset = layoutOffset;
    for (const int removed : _removedMarkOffsets) {
        if (removed < layoutOffset)
            ++editorOffset;
    }
    return editorOffset;
}

void PrompterController::_moveToEditorCursor()
{
    const int cursor = _layoutOffsetOf(_editorCursorOffset);
    for (const PrompterLine &line : std::as_const(lines)) {
        for (qsizetype k = 0; k < line.offsetRanges.size(); ++k) {
            const auto [start, end] = line.offsetRanges[k];
            if (start <= cursor && cursor <= end) {
                scriptState().pos = line.subLinePositions[k].first;
                return;
            }
        }
    }
}

void PrompterController::_applyDisplaySettings(const Properties &properties)
{
    backgroundColor = properties.prompterBackgroundColor().value;
    const bool mirrored = _prompterMode == PrompterModes::host ? properties.prompterReverseTextOnHost().value
                                                               : properties.prompterReverseTextOnController().value;
    matrixLine = QMatrix4x4();
    matrixLine(3, 2) = 0.001f;
    if (mirrored)
        matrixLine.rotate(180, 0, 1, 0);
    isReversed = mirrored;

    cueMarkerVerticalPercentage = properties.prompterCueMarkerVerticalPosition().value / 100;
    // A name that is not among the images shows the first one rather than nothing.
    const QString imageName = properties.prompterCueMarkerImage().value;
    const QList<CueMarkerImage> &images = CueMarkerImage::supported();
    cueMarkerImage = images.first().iconData;
    for (const CueMarkerImage &image : images) {
        if (image.name == imageName) {
            cueMarkerImage = image.iconData;
            break;
        }
    }
    cueMarkerColor = properties.prompterCueMarkerColor().value;
    progressIndicatorType = enumFromName(properties.prompterProgressIndicatorType().value,
                                         ProgressIndicatorTypes::percentage);
    showSpeedIndicator = properties.prompterShowSpeedIndicator().value;
    showDirectionIndicator = properties.prompterShowDirectionIndicator().value;
    indicatorOpacity = properties.prompterIndicatorOpacity().value / 10.0;
}

Json PrompterController::_diag(double scaleWidth, double scaleHeight, double scrollableWidth,
                               double fillerLineHeight) const
{
    Json diag = Json::object();
    diag["remoteViewSize.width"] = remoteViewSize.width();
    diag["remoteViewSize.height"] = remoteViewSize.height();
    diag["localViewSize.width"] = _localViewSize.width();
    diag["localViewSize.height"] = _localViewSize.height();
    diag["scaleWidth"] = scaleWidth;
    diag["scaleHeight"] = scaleHeight;
    diag["localViewScale"] = localViewScale;
    diag["leftMargin"] = leftMargin;
    diag["rightMargin"] = rightMargin;
    diag["cueMarkerSize"] = cueMarkerSize;
    diag["scrollableWidth"] = scrollableWidth;
    diag["_fillerLineHeight"] = fillerLineHeight;
    diag["_fillerLineCount"] = _fillerLineCount;
    diag["_allLinesHeight"] = _allLinesHeight;
    diag["lines.length"] = lines.size();
    Json lineMaps = Json::array();
    for (const PrompterLine &line : lines) {
        const QString text = line.line.text();
        Json subLines = Json::array();
        for (qsizetype k = 0; k < line.offsetRanges.size(); ++k) {
            Json subLine = Json::object();
            subLine["text"] = line.subLineTexts[k].toStdString();
            subLine["offsetRanges"] = rangeText(line.offsetRanges[k]).toStdString();
            subLine["yPos"] = line.subLinePositions[k].first;
            subLine["yHeight"] = line.subLinePositions[k].second;
            subLines.push_back(std::move(subLine));
        }
        Json lineMap = Json::object();
        lineMap["plainText"] = (text + QLatin1Char('\n')).toStdString();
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

// ---------------------------------------------------------------------------------------
// Scroll engine

void PrompterController::_initSpeedList()
{
    speedList.clear();
    for (int i = 0; i <= 9; ++i) {
        if (i != 0)
            speedList.append(QList<int>{i});
        speedList.append(QList<int>{i, i + 1});
    }
}

void PrompterController::_buildPrompterActions()
{
    auto set = [this](PrompterActions action, Operation operation) {
        prompterActionTable[std::size_t(action)] = operation;
    };
    set(PrompterActions::close, &PrompterController::_closePrompter);
    set(PrompterActions::togglePause, &PrompterController::_togglePausePrompter);
    set(PrompterActions::scrollUp, &PrompterController::_scrollUpPrompter);
    set(PrompterActions::scrollDown, &PrompterController::_scrollDownPrompter);
    set(PrompterActions::skipUp, &PrompterController::_skipUpPrompter);
    set(PrompterActions::skipDown, &PrompterController::_skipDownPrompter);
    set(PrompterActions::previousBookmark, &PrompterController::_toPreviousBookmark);
    set(PrompterActions::nextBookmark, &PrompterController::_toNextBookmark);
    set(PrompterActions::toStart, &PrompterController::_toStartPrompter);
    set(PrompterActions::toEnd, &PrompterController::_toEndPrompter);
    set(PrompterActions::previousScript, &PrompterController::_toPreviousScript);
    set(PrompterActions::nextScript, &PrompterController::_toNextScript);
    set(PrompterActions::toBookmarkWithParameter, &PrompterController::_toBookmark);
    set(PrompterActions::toScriptWithParameter, &PrompterController::_toScript);
}

void PrompterController::_onTick()
{
    // The role may change the script (adding to scriptStates, which moves its entries) or
    // close the prompter, so the state is looked up afresh after each call into it.
    const auto activeState = [this]() -> ScriptState * {
        return closing || !isScriptStateReady() ? nullptr : &scriptState();
    };
    const ScriptState *shown = activeState();
    if (!shown)
        return;
    _prompterInterface->jumpToPosition(shown->pos);
    if (!(shown = activeState()))
        return;
    _prompterInterface->syncTickValues(shown->isPaused, shown->speedIndex, shown->isMoveDownward, shown->pos);
    ScriptState *const moving = activeState();
    if (!moving || configureState != ConfigureStates::start)
        return;
    ScriptState &state = *moving;
    if (state.isPaused || !scrollController || !scrollController->isAttached())
        return;
    if (_frameSteering) {
        if (const std::optional<double> steered = _frameSteering(state.pos)) {
            state.pos = *steered;
            _adjustLowerPos();
            return;
        }
    }
    // A speed received from a peer is kept within the list.
    const QList<int> &steps = speedList[std::clamp(state.speedIndex, 0, maxSpeedIndex)];
    if (++tickIndex > steps.size() - 1)
        tickIndex = 0;
    const int step = steps[tickIndex];
    if (state.isMoveDownward) {
        state.pos += step;
        _adjustLowerPos();
    } else {
        state.pos -= step;
        _adjustUpperPos();
    }
}

double PrompterController::_visibleHeight() const
{
    // The viewport shows the laid-out view's height; before the list is shown that height is known.
    if (scrollController && scrollController->isAttached())
        return scrollController->viewportHeight();
    return remoteViewSize.height();
}

void PrompterController::_adjustLowerPos()
{
    ScriptState &state = scriptState();
    // A script shorter than the view ends at its start: a jump toward its end (which lands
    // above the start) and a move forward both rest there.
    const double end = std::max(0.0, _allLinesHeight - _visibleHeight());
    if (state.pos > end || state.pos < 0) {
        state.pos = std::clamp(state.pos, 0.0, end);
        state.speedIndex = 0;
    }
}

void PrompterController::_adjustUpperPos()
{
    ScriptState &state = scriptState();
    if (state.pos < 0) {
        state.pos = 0;
        state.speedIndex = 0;
    }
}

void PrompterController::jumpToPosition(double position)
{
    if (!scrollController || !scrollController->isAttached())
        return;
    scrollController->jumpTo(position);
    _calculateTimeProgress();
    static const QStringList groups{widgetIdProgressIndicatorDirty};
    updateMarkDirty(groups);
}

void PrompterController::_calculateTimeProgress()
{
    if (!isScriptStateReady())
        return;
    const ScriptState &state = scriptState();
    const QList<int> &steps = speedList[std::clamp(state.speedIndex, 0, maxSpeedIndex)];
    double sum = 0;
    for (int step : steps)
        sum += step;
    timeProgress.calculate(_clock(), sum / steps.size(), _allLinesHeight, remoteViewSize.height(), state.pos,
                           progressIndicatorType);
}

void PrompterController::_resetTimeProgress()
{
    timeProgress.reset();
}

double PrompterController::scriptPercentage() const
{
    if (!isScriptStateReady())
        return 0;
    const double scrollable = _allLinesHeight - remoteViewSize.height();
    if (scrollable <= 0)
        return 0;
    return std::clamp(scriptState().pos / scrollable, 0.0, 1.0);
}

// ---------------------------------------------------------------------------------------
// Inputs

QMarginsF PrompterController::calculateTapDownDetailsPosition(const QPointF &globalPosition, const QSizeF &deviceSize)
{
    return QMarginsF(globalPosition.x(), globalPosition.y(), deviceSize.width() - globalPosition.x(),
                     deviceSize.height() - globalPosition.y());
}

PanelInputCommand PrompterController::_getDefaultCloseCommand()
{
    return PanelInputCommand(PrompterActions::close);
}

std::optional<PrompterActions> PrompterController::handleInput(const BaseCommand &command)
{
    return _prompterInterface->processInput(command);
}

std::optional<PrompterActions> PrompterController::processInput(
    const BaseCommand &command, const std::optional<QList<PrompterActions>> &allowPerformLocally)
{
    const InputBinding *found = inputMap.find(command);
    if (!found)
        return std::nullopt;
    // The operation may rebuild the map (a change of script), so keep a copy.
    const InputBinding binding = *found;
    const Operation operation = prompterActionTable[std::size_t(binding.action)];
    if (!operation)
        return std::nullopt;
    if (allowPerformLocally && !allowPerformLocally->contains(binding.action))
        return std::nullopt;
    // Inputs that arrive before the first set-up can only close or change the script.
    if (!isScriptStateReady() && !actsWithoutScriptState(binding.action))
        return std::nullopt;
    // Told before the operation, which may close the prompter.
    Q_EMIT inputPerformed(binding.action);
    (this->*operation)(binding.parameters);
    return binding.action;
}

void PrompterController::_registerInputs(bool onlyGlobal)
{
    auto assigned = [this](PrompterActions action) {
        return _assignedInputs ? _assignedInputs(action) : QList<BaseCommand>();
    };

    if (onlyGlobal) {
        scriptMenuEntries.clear();
        for (int s = 0; s < scriptCount(); ++s) {
            const PanelInputCommand command(PrompterActions::toScriptWithParameter, Json::array({s}));
            scriptMenuEntries.append({s, _universalDocument->script(s).name(), command});
            inputMap.bind(command, {PrompterActions::toScriptWithParameter, Json::array({s}), true});
        }
    } else {
        inputMap.removeNonGlobal();
        ScriptState &state = scriptState();
        state.bookmarkMenuEntries.clear();
        for (int b = 0; b < state.bookmarks.size(); ++b) {
            const InputBinding binding{PrompterActions::toBookmarkWithParameter, Json::array({b}), false};
            const ScriptState::Bookmark &bookmark = state.bookmarks[b];
            if (bookmark.shortcut)
                inputMap.bind(*bookmark.shortcut, binding);
            const PanelInputCommand command(PrompterActions::toBookmarkWithParameter, Json::array({b}));
            inputMap.bind(command, binding);
            state.bookmarkMenuEntries.append({b, bookmark.title, command});
        }
        for (PrompterActions action : scriptActionOrder) {
            const InputBinding binding{action, nullptr, false};
            for (const BaseCommand &command : assigned(action))
                inputMap.bind(command, binding);
            inputMap.bind(PanelInputCommand(action), binding);
        }
    }
    const InputBinding closeBinding{PrompterActions::close, nullptr, true};
    for (const BaseCommand &command : assigned(PrompterActions::close))
        inputMap.bind(command, closeBinding);
    inputMap.bind(_getDefaultCloseCommand(), closeBinding);
}

QString PrompterController::getKeyboardShortcutTooltip(PrompterActions action) const
{
    QString label;
    for (const InputMap::Entry &entry : inputMap.entries()) {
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

// ---------------------------------------------------------------------------------------
// Actions

void PrompterController::_closePrompter(const Json &)
{
    if (closing)
        return;
    calledFromInterface = true;
    Q_EMIT closeRequested();
}

void PrompterController::_togglePausePrompter(const Json &)
{
    ScriptState &state = scriptState();
    state.isPaused = !state.isPaused;
    static const QStringList groups{widgetIdTogglePauseButtonDirty};
    updateMarkDirty(groups);
}

void PrompterController::_scrollUpPrompter(const Json &parameters)
{
    _changeSpeed(true, parameters);
}

void PrompterController::_scrollDownPrompter(const Json &parameters)
{
    _changeSpeed(false, parameters);
}

// One step faster toward `downward`, or one slower while moving the other way; at rest the
// direction turns. A paused prompter resumes, starting from rest if it moved the other way.
void PrompterController::_changeSpeed(bool downward, const Json &parameters)
{
    ScriptState &state = scriptState();
    if (state.isPaused) {
        _togglePausePrompter(parameters);
        if (state.isMoveDownward != downward) {
            state.speedIndex = 0;
            state.isMoveDownward = downward;
        }
    }
    if (state.isMoveDownward == downward) {
        state.speedIndex = std::min(state.speedIndex + 1, maxSpeedIndex);
    } else if (--state.speedIndex < 0) {
        state.speedIndex = 0;
        state.isMoveDownward = downward;
    }
    _resetTimeProgress();
}

void PrompterController::_skipUpPrompter(const Json &)
{
    scriptState().pos += _visibleHeight();
    _adjustLowerPos();
}

void PrompterController::_skipDownPrompter(const Json &)
{
    scriptState().pos -= _visibleHeight();
    _adjustUpperPos();
}

void PrompterController::_toStartPrompter(const Json &)
{
    if (_fillerLineCount >= lines.size())
        return;
    scriptState().pos = lines[_fillerLineCount].yPos;
    _adjustUpperPos();
}

void PrompterController::_toEndPrompter(const Json &)
{
    if (lines.isEmpty())
        return;
    ScriptState &state = scriptState();
    if (fillerSuppressed) {
        state.pos = lines.last().yPos - _visibleHeight();
    } else {
        // The first trailing filler line; a count of 0 (a view too short for filler lines)
        // has none and the jump does nothing. A count received from a host may exceed the lines.
        const qsizetype k = lines.size() - _fillerLineCount;
        if (k < 0 || k >= lines.size())
            return;
        state.pos = lines[k].yPos - _visibleHeight();
    }
    _adjustLowerPos();
}

void PrompterController::_goToBookmark(int index)
{
    ScriptState &state = scriptState();
    if (index < 0 || index >= state.bookmarks.size())
        return;
    state.pos = state.bookmarks[index].yPos;
    _adjustUpperPos();
    _adjustLowerPos();
    state.activeBookmarkIndex = index;
}

void PrompterController::_toBookmark(const Json &parameters)
{
    _goToBookmark(intParameter(parameters));
}

void PrompterController::_toNextBookmark(const Json &)
{
    const ScriptState &state = scriptState();
    const int count = int(state.bookmarks.size());
    if (count == 0)
        return;
    const int next = state.activeBookmarkIndex == -1 ? 0 : (state.activeBookmarkIndex + 1) % count;
    _goToBookmark(next);
}

void PrompterController::_toPreviousBookmark(const Json &)
{
    const ScriptState &state = scriptState();
    const int count = int(state.bookmarks.size());
    if (count == 0)
        return;
    int previous = state.activeBookmarkIndex == -1 ? count - 1 : state.activeBookmarkIndex - 1;
    // The index may be left from an earlier set-up with more bookmarks.
    if (previous < 0 || previous >= count)
        previous = count - 1;
    _goToBookmark(previous);
}

void PrompterController::_toNextScript(const Json &)
{
    int next = activeScriptIndex() + 1;
    if (next >= scriptCount())
        next = 0;
    _prompterInterface->toScript(next);
}

void PrompterController::_toPreviousScript(const Json &)
{
    int previous = activeScriptIndex() - 1;
    if (previous < 0)
        previous = scriptCount() - 1;
    _prompterInterface->toScript(previous);
}

void PrompterController::_toScript(const Json &parameters)
{
    const int index = intParameter(parameters);
    if (index >= 0)
        _prompterInterface->toScript(index);
}

// ---------------------------------------------------------------------------------------
// Lifecycle

namespace {

PrompterController::EditorCursorSync editorCursorSync;

// A double as the log writes it: 120.0, 120.5.
QString logNumber(double value)
{
    QString text = QString::number(value, 'g', 15);
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

void logPrompterDebug(const QString &message)
{
    const PrompterContext &context = PrompterController::context();
    if (AppLogger *logger = context.logger ? context.logger() : nullptr)
        logger->d(message);
}

} // namespace

void PrompterController::setEditorCursorSync(EditorCursorSync sync)
{
    editorCursorSync = std::move(sync);
}

void PrompterController::navigate(int editorCursorOffset, const QString &fullScreenMode, bool hostMode,
                                  const QString &universalDocument)
{
    NavigationPort &navigation = NavigationPort::instance();
    if (navigation.currentRoute() == AppRoutes::prompter)
        return;
    const QVariantMap arguments{{QStringLiteral("universalDocument"), universalDocument},
                                {QStringLiteral("editorCursorOffset"), editorCursorOffset},
                                {QStringLiteral("fullScreenMode"), fullScreenMode},
                                {QStringLiteral("hostMode"), hostMode}};
    QTimer::singleShot(navigateDelay, &navigation, [arguments] {
        NavigationPort &navigation = NavigationPort::instance();
        // A second request within the delay finds the prompter open.
        if (navigation.currentRoute() != AppRoutes::prompter)
            navigation.toNamed(AppRoutes::prompter, arguments);
    });
}

std::unique_ptr<PrompterController> PrompterController::fromRouteArguments(const QVariantMap &arguments,
                                                                           AssignedInputs assignedInputs)
{
    const QByteArray text = arguments.value(QStringLiteral("universalDocument")).toString().toUtf8();
    auto document = std::make_unique<UniversalDocument>(
        UniversalDocument::fromJsonText(std::string_view(text.constData(), size_t(text.size()))));
    const int editorCursorOffset = arguments.value(QStringLiteral("editorCursorOffset"), 0).toInt();
    const FullScreenMode fullScreenMode =
        enumFromName(arguments.value(QStringLiteral("fullScreenMode")).toString(), FullScreenMode::no);
    auto &registry = ControllerRegistry::instance();
    RemoteManagerService *remoteManager =
        registry.isRegistered<RemoteManagerService>() ? &registry.find<RemoteManagerService>() : nullptr;
    PrompterModes mode = PrompterModes::standAlone;
    if (remoteManager && arguments.value(QStringLiteral("hostMode")).toBool())
        mode = PrompterModes::host;
    else if (remoteManager && remoteManager->clientConnected())
        mode = PrompterModes::controller;
    auto controller = std::make_unique<PrompterController>(std::move(document), std::move(assignedInputs), mode,
                                                           editorCursorOffset, fullScreenMode);
    if (mode != PrompterModes::standAlone)
        controller->attachRemoteRole(*remoteManager);
    controller->isLandscape = PlatformHelper::isLandscape();
    // Leaving the route closes the controller; queued, so no action is on the stack when it goes.
    connect(controller.get(), &PrompterController::closeRequested, &NavigationPort::instance(), [] {
        NavigationPort &navigation = NavigationPort::instance();
        if (navigation.currentRoute() == AppRoutes::prompter)
            navigation.back();
    }, Qt::QueuedConnection);
    controller->onInit();
    return controller;
}

void PrompterController::onInit()
{
    ScreenWakeLock::instance().enable();
    _holdsWakeLock = true;
}

QCoro::Task<> PrompterController::onReady()
{
    try {
        const QPointer<PrompterController> self(this);
        if (_ticker)
            _ticker->start();
        co_await configure();
        if (self && !closing && _prompterMode != PrompterModes::host)
            co_await _listenToMediaKeys();
    } catch (const std::exception &error) {
        if (_context.logUnhandledAsyncError)
            _context.logUnhandledAsyncError(QString::fromUtf8(error.what()));
    }
}

QCoro::Task<> PrompterController::_listenToMediaKeys()
{
    auto &registry = ControllerRegistry::instance();
    if (!registry.isRegistered<MediaEventService>())
        co_return;
    auto &service = registry.find<MediaEventService>();
    const QPointer<PrompterController> self(this);
    const bool available = co_await service.isAvailable();
    if (!available || !self || closing)
        co_return;
    mediaEventService = &service;
    // The handler outlives this prompter (the service keeps it after stopListening).
    service.startListening([self](MediaEventTypes type) {
        if (self && !self->closing)
            self->handleInput(MediaInputCommand(type));
    });
}

QCoro::Task<> PrompterController::_stopListeningToMediaKeys(MediaEventService *service)
{
    const QPointer<MediaEventService> guard(service);
    const bool available = co_await service->isAvailable();
    if (available && guard)
        guard->stopListening();
}

QCoro::Task<> PrompterController::configure()
{
    if (configureState != ConfigureStates::loading) {
        updateMarkDirty();
        co_return;
    }
    const QPointer<PrompterController> self(this);
    mainSlidePanelHeight.reset();
    switch (_prompterMode) {
    case PrompterModes::standAlone: {
        co_await _configureFullScreenMode(true);
        if (!self || closing)
            co_return;
        // A document without an active script, or one out of range, starts on its first.
        int index = activeScriptIndex();
        if (index < 0 || index >= scriptCount())
            index = 0;
        const Json result = setupScript(index, std::nullopt);
        if (Json *diagnostics = _context.diagnostics ? _context.diagnostics() : nullptr)
            (*diagnostics)["lastPrompterDiag"] = Json{{"standalone", result.at("diag")}};
        co_await QCoro::sleepFor(setupDelay);
        // A resize or a close while waiting wins over the start.
        if (!self || closing || configureState != ConfigureStates::loading)
            co_return;
        configureState = ConfigureStates::start;
        co_await configure();
        break;
    }
    case PrompterModes::controller:
    case PrompterModes::host: {
        QCoro::Task<> settingUp = _prompterInterface->remoteSetup();
        co_await settingUp;
        break;
    }
    default:
        throw std::runtime_error("Unexpected prompterMode: " + std::string(enumName(_prompterMode)));
    }
}

void PrompterController::restart()
{
    configureState = ConfigureStates::loading;
    updateMarkDirty();
    AsyncHelper::detach(configure());
}

void PrompterController::didChangeMetrics(const QSizeF &size)
{
    setLocalViewSize(size);
    // Sizes before the first layout, and the prompter's own maximising, are no resize.
    if (windowResizing || !_laidOutViewSize || *_laidOutViewSize == _localViewSize)
        return;
    if (PlatformHelper::isNativeMobile()) {
        const bool landscape = _localViewSize.width() > _localViewSize.height();
        if (landscape == isLandscape)
            return;
        isLandscape = landscape;
    }
    _prompterInterface->onScreenResized();
}

void PrompterController::onScreenResized(const std::function<void()> &callback)
{
    if (configureState == ConfigureStates::screenResized)
        return;
    configureState = ConfigureStates::screenResized;
    AsyncHelper::detach(configure());
    if (callback)
        callback();
}

void PrompterController::onClose()
{
    logPrompterDebug(QStringLiteral("PrompterController.onClose(): ") + QString::fromUtf8(enumName(_prompterMode))
             + QStringLiteral(" - calledFromInterface: ") + boolText(calledFromInterface));
    closing = true;
    // Closed from the link or by a broken link, it takes the dialogs over it along.
    MiscHelper::closeDialogs();
    if (_prompterMode != PrompterModes::host && !calledFromInterface)
        _prompterInterface->processInput(_getDefaultCloseCommand());
    if (mediaEventService && _prompterMode != PrompterModes::host) {
        AsyncHelper::detach(_stopListeningToMediaKeys(mediaEventService));
        mediaEventService = nullptr;
    }
    if (_ticker && _ticker->isTicking())
        _ticker->stop();
    // Leaving the frame mode completes at once: the window is restored synchronously.
    AsyncHelper::detach(_configureFullScreenMode(false));
    _syncEditorCursorOffset();
    _prompterInterface->cleanup();
    setTicker(nullptr);
    scrollController = nullptr;
    if (_holdsWakeLock) {
        ScreenWakeLock::instance().disable();
        _holdsWakeLock = false;
    }
    if (errorMessage) {
        QTimer::singleShot(errorNoticeDelay, QCoreApplication::instance(), [message = *errorMessage] {
            MiscHelper::showSnackbar(message, MiscHelperSnackbarTypes::error);
        });
    }
}

QCoro::Task<> PrompterController::_configureFullScreenMode(bool enter)
{
    WindowManagerPort *window = WindowManagerPort::instance();
    if (!window || !PlatformHelper::isNativeDesktop() || _prompterMode == PrompterModes::controller)
        co_return;
    const QPointer<PrompterController> self(this);
    windowResizing = true;
    // A chosen prompter screen is covered whole, whatever the frame mode; otherwise the frame mode.
    const bool frameMode = _fullScreenMode != FullScreenMode::no;
    if (enter) {
        if (!co_await window->enterPrompterScreen() && frameMode && !window->isMaximized())
            co_await window->maximize();
    } else if (!window->leavePrompterScreen() && frameMode && window->isMaximized()) {
        window->restore();
    }
    if (self)
        windowResizing = false;
}

void PrompterController::_syncEditorCursorOffset()
{
    if (_editorCursorOffset == -1 || !isScriptStateReady())
        return;
    if (_prompterMode == PrompterModes::controller
        && _context.profileMode && _context.profileMode() == ProfileModes::remote)
        return;
    // A main edition controlling this host keeps its own editor in step instead.
    if (_prompterMode == PrompterModes::host && _remoteManager && !_remoteManager->serverConnections().isEmpty()
        && _remoteManager->serverConnections().first()->profileMode == profileModeName(ProfileModes::main))
        return;
    const double pos = scriptState().pos;
    std::optional<int> offset;
    for (qsizetype i = 0; i < lines.size() && !offset; ++i) {
        const PrompterLine &line = lines[i];
        const bool lastLine = i + 1 == lines.size();
        for (qsizetype k = 0; k < line.subLinePositions.size(); ++k) {
            const auto [top, height] = line.subLinePositions[k];
            // The earlier sub-line of one line takes a shared edge; the next line takes a line's last edge.
            const bool lastSubLine = k + 1 == line.subLinePositions.size();
            const bool holds = pos >= top && (pos < top + height || (pos == top + height && (!lastSubLine || lastLine)));
            if (holds) {
                offset = _editorOffsetOf(line.offsetRanges[k].first);
                break;
            }
        }
    }
    logPrompterDebug(QStringLiteral("PrompterController._syncEditorCursorOffset(): prompterOffsetFound: ")
             + boolText(offset.has_value()) + QStringLiteral(", detectPos: ") + logNumber(pos)
             + QStringLiteral(", offset: ") + QString::number(offset.value_or(0)) + QStringLiteral(", "));
    if (editorCursorSync)
        editorCursorSync(activeScriptIndex(), offset.value_or(0));
}

} // namespace kestrova
