#pragma once

#include "app/basecontroller.h"
#include "command/basecommand.h"
#include "command/panelinputcommand.h"
#include "command/prompteractions.h"
#include "common/json.h"
#include "prompter/configurestates.h"
#include "prompter/inputmap.h"
#include "prompter/promptercontext.h"
#include "prompter/progressindicatortypes.h"
#include "prompter/promptermenuentry.h"
#include "prompter/promptermodes.h"
#include "prompter/prompterline.h"
#include "prompter/promptertextstyle.h"
#include "prompter/scriptstate.h"
#include "prompter/timeprogress.h"
#include "settings/fullscreenmode.h"

#include <QCoro/QCoroTask>

#include <QColor>
#include <QHash>
#include <QList>
#include <QMarginsF>
#include <QPointF>
#include <QMatrix4x4>
#include <QPointer>
#include <QSizeF>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace kestrova {

struct AppSettings;
class FrameTicker;
class MediaEventService;
class PrompterActionHandler;
class PrompterInterface;
class PrompterLayout;
class PrompterLifecycle;
class PrompterScrollEngine;
class PrompterScrollView;
class RemoteManagerService;
class UniversalDocument;
class UniversalScript;

// Lays the active script out into prompter lines, moves its scroll position once per
// frame and performs the prompter actions that inputs ask for. Runs without a window:
// the screen supplies the scroll view, the frame ticker and the local view size.
// It holds the state the screen reads and is the one entry for callers; its roles do the
// work: PrompterLayout (the set-up), PrompterScrollEngine (the frames and scroll values),
// PrompterActionHandler (inputs and actions) and PrompterLifecycle (start-up and close).
class PrompterController : public BaseController
{
    Q_OBJECT

public:
    static constexpr int maxSpeedIndex = 18;
    // The largest view laid out, per side in logical pixels: beyond any real screen, and it
    // keeps a view's filler lines (each at least one pixel tall) in the thousands.
    static constexpr double maxViewExtent = 16384;
    static inline const QString widgetIdTogglePauseButtonDirty = QStringLiteral("widgetIdTogglePauseButtonDirty");
    static inline const QString widgetIdProgressIndicatorDirty = QStringLiteral("widgetIdProgressIndicatorDirty");

    // The inputs the user assigned to an action, read afresh by every set-up.
    using AssignedInputs = std::function<QList<BaseCommand>(PrompterActions action)>;
    // Reads the action assignments of `settings`, which must outlive the controller.
    static AssignedInputs assignedInputsOf(const AppSettings &settings);
    // What every prompter takes from the program; the composition root installs it.
    static void setContext(PrompterContext context) { _context = std::move(context); }
    static const PrompterContext &context() { return _context; }

    PrompterController(std::unique_ptr<UniversalDocument> universalDocument, AssignedInputs assignedInputs,
                       PrompterModes prompterMode, int editorCursorOffset, FullScreenMode fullScreenMode,
                       QObject *parent = nullptr);
    ~PrompterController() override;

    // Collaborators supplied by the screen (or a test). View sizes are kept within
    // 0..maxViewExtent per side; an extent that is not a number counts as 0.
    void setLocalViewSize(const QSizeF &size);
    QSizeF localViewSize() const { return _localViewSize; }
    void setScrollView(PrompterScrollView *scrollView) { scrollController = scrollView; }
    // The ticker calls _onTick once per frame from now on.
    void setTicker(FrameTicker *ticker);
    FrameTicker *ticker() const { return _ticker; }
    // Monotonic clock in microseconds for the time progress (tests replace it).
    void setClock(std::function<qint64()> clock);
    // While set, places the text in each frame that would move it (voice follow); none
    // leaves that frame to the speed.
    using FrameSteering = std::function<std::optional<double>(double pos)>;
    void setFrameSteering(FrameSteering steering);
    // The role object; the standalone role is the default.
    void setPrompterInterface(std::unique_ptr<PrompterInterface> prompterInterface);
    PrompterInterface &prompterInterface() const { return *_prompterInterface; }
    // The host or controller role over the remote link, watching it for a break; the
    // standalone role needs none.
    void attachRemoteRole(RemoteManagerService &remoteManager);
    // The link of the remote roles, null when standalone.
    RemoteManagerService *remoteManager() const;
    void setHostDeviceSize(double width, double height);

    // --- Layout ---------------------------------------------------------------------
    // Lays out the script at `scriptIndex` (made the active one) from the local document,
    // or from a host's set-up result, and answers the set-up result map. Throws
    // std::runtime_error for an index outside the document, a malformed result or
    // properties that do not resolve, and then leaves the prompter as it was.
    Json setupScript(int scriptIndex, const std::optional<Json> &setupScriptResult);

    const UniversalDocument &universalDocument() const { return *_universalDocument; }
    // The document's active index, or -1 when it names no script.
    int activeScriptIndex() const;
    int scriptCount() const;
    // The layout's script copy (filler lines inserted, bookmark marks removed); null before a set-up.
    const UniversalScript *layoutScript() const;
    bool isScriptStateReady() const;
    // The active script's state; callers test isScriptStateReady first.
    ScriptState &scriptState();
    const ScriptState &scriptState() const;
    int fillerLineCount() const;
    double allLinesHeight() const;
    int editorCursorOffset() const { return _editorCursorOffset; }
    PrompterModes prompterMode() const { return _prompterMode; }
    FullScreenMode fullScreenMode() const { return _fullScreenMode; }

    // --- Scroll engine and actions ---------------------------------------------------
    // The single entry for every input of the prompter screen; the role decides where it runs.
    std::optional<PrompterActions> handleInput(const BaseCommand &command);
    // Looks the command up and performs its action locally, unless `allowPerformLocally`
    // is given and does not hold it. Answers the action performed.
    std::optional<PrompterActions> processInput(const BaseCommand &command,
                                                const std::optional<QList<PrompterActions>> &allowPerformLocally);
    // Moves the scroll view (when attached) and updates the time progress.
    void jumpToPosition(double position);
    // How far the script has been read, 0 to 1.
    double scriptPercentage() const;
    QString getKeyboardShortcutTooltip(PrompterActions action) const;
    // Redraws the named rebuild groups of the screen, or all of it.
    void updateMarkDirty(const QStringList &groups = {});
    void resetActiveScriptIndex();

    // Where a pop-up menu opens for a tap at `globalPosition`: the distances of the tap
    // from the left, top, right and bottom edges of the device screen.
    static QMarginsF calculateTapDownDetailsPosition(const QPointF &globalPosition, const QSizeF &deviceSize);
    static PanelInputCommand _getDefaultCloseCommand();

    void _onTick();
    void _registerInputs(bool onlyGlobal = false);

    // --- State read by the screen ----------------------------------------------------
    PrompterScrollView *scrollController = nullptr;
    QHash<int, ScriptState> scriptStates;
    QSizeF remoteViewSize;
    double localViewScale = 1;
    PrompterTextStyle customStyles;
    double leftMargin = 0;
    double rightMargin = 0;
    double cueMarkerSize = 0;
    QList<PrompterLine> lines;
    bool fillerSuppressed = false;
    QColor backgroundColor;
    QMatrix4x4 matrixLine;
    bool isReversed = false;
    double cueMarkerVerticalPercentage = 0.5;
    QChar cueMarkerImage; // a glyph of the Material Icons font
    QColor cueMarkerColor;
    ProgressIndicatorTypes progressIndicatorType = ProgressIndicatorTypes::percentage;
    bool showSpeedIndicator = true;
    bool showDirectionIndicator = true;
    double indicatorOpacity = 0.6;

    QList<QList<int>> speedList;
    int tickIndex = 0;
    InputMap inputMap;
    QList<PrompterMenuEntry> scriptMenuEntries;
    // Elapsed or remaining reading time, with the rate measurement behind it.
    TimeProgress timeProgress;
    ConfigureStates configureState = ConfigureStates::loading;
    bool closing = false;
    bool calledFromInterface = false;

    // --- Lifecycle --------------------------------------------------------------------
    static constexpr std::chrono::milliseconds navigateDelay{100};
    static constexpr std::chrono::milliseconds setupDelay{500};
    static constexpr std::chrono::milliseconds errorNoticeDelay{1000};
    static inline const QString widgetIdCloseButtonOpacityDirty = QStringLiteral("widgetIdCloseButtonOpacityDirty");
    static inline const QString widgetIdSwitchRemoteButtonOpacityDirty =
        QStringLiteral("widgetIdSwitchRemoteButtonOpacityDirty");
    static inline const QString widgetIdRemoteLayoutVisibleDirty = QStringLiteral("widgetIdRemoteLayoutVisibleDirty");
    static inline const QString widgetIdMainSlidePanelDirty = QStringLiteral("widgetIdMainSlidePanelDirty");

    // Moves the editor cursor when the prompter closes: (the document's active script, the offset).
    using EditorCursorSync = std::function<void(int activeScriptIndex, int offset)>;
    static void setEditorCursorSync(EditorCursorSync sync);

    // 100 ms later opens "/prompter" with these arguments, unless it is shown already.
    static void navigate(int editorCursorOffset, const QString &fullScreenMode, bool hostMode,
                         const QString &universalDocument);
    // The controller of the route arguments of "/prompter"; throws std::runtime_error for
    // a document that cannot be read.
    static std::unique_ptr<PrompterController> fromRouteArguments(const QVariantMap &arguments,
                                                                  AssignedInputs assignedInputs);

    // The screen's controller was made: keeps the screen awake until closed.
    void onInit();
    // The screen has been shown: starts the ticker, sets the prompter up and, unless this is
    // the host, listens to media keys.
    QCoro::Task<> onReady();
    // One step of the set-up: lays the script out while loading, otherwise redraws.
    QCoro::Task<> configure();
    // "Restart Prompter": lays the script out anew.
    void restart();
    // The window's size changed to `size`.
    void didChangeMetrics(const QSizeF &size);
    // The screen-resize step; `callback` tells the peer in the remote roles.
    void onScreenResized(const std::function<void()> &callback = {});
    void onClose() override;
    // Enters (or leaves) the frame mode on a desktop; the controller role never does.
    QCoro::Task<> _configureFullScreenMode(bool enter);

    std::optional<QString> errorMessage;
    // The media-key service while this prompter listens to it.
    MediaEventService *mediaEventService = nullptr;
    bool windowResizing = false;
    bool isLandscape = false;
    std::optional<double> mainSlidePanelHeight;
    double closeButtonOpacity = 0.2;
    double switchRemoteButtonOpacity = 0.5;

Q_SIGNALS:
    // The close action asks the screen to leave the prompter.
    void closeRequested();
    // An input is about to perform an action here (voice follow yields to it).
    void inputPerformed(kestrova::PrompterActions action);

private:
    static inline PrompterContext _context;

    // Closes with the notice `messageKey` names.
    void _onBrokenLink(const QString &messageKey);

    std::unique_ptr<UniversalDocument> _universalDocument;
    const PrompterModes _prompterMode;
    const int _editorCursorOffset;
    const FullScreenMode _fullScreenMode;
    std::unique_ptr<PrompterInterface> _prompterInterface;
    QPointer<RemoteManagerService> _remoteManager;
    QList<QMetaObject::Connection> _linkWatch;
    FrameTicker *_ticker = nullptr;
    QSizeF _localViewSize;
    // The roles, in the order they are made: later ones work with earlier ones.
    std::unique_ptr<PrompterLayout> _layout;
    std::unique_ptr<PrompterScrollEngine> _scrollEngine;
    std::unique_ptr<PrompterActionHandler> _actionHandler;
    std::unique_ptr<PrompterLifecycle> _lifecycle;
};

} // namespace kestrova
