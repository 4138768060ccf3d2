#pragma once

#include "app/basecontroller.h"
#include "document/universaldocument.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace kestrova {

class EditorDocumentFiles;
class EditorFindReplace;
class EditorRecovery;
class EditorRemoteLink;
class EditorScripts;
class GlobalController;
class RecoveryStore;
class RichTextController;
class ScriptTabController;

// The editor's one controller, permanent: it owns the open document, knows where it came from
// and whether it has unsaved changes, keeps the script tabs in step with the scripts, creates,
// opens, saves, exports and closes documents, adds, renames and removes scripts, starts the
// prompter and takes the cursor back when the prompter closes. The editor screen draws from
// its state and redraws on update(): wholly without groups, the unsaved marker alone on
// widgetIdActiveDocumentDirty.
// It is the façade of its roles, each a class of its own: the documents and their files
// (EditorDocumentFiles), the scripts and their tabs (EditorScripts), the operations over the
// remote link (EditorRemoteLink), the recovery copies (EditorRecovery) and find and replace
// (EditorFindReplace).
class EditorController : public BaseController
{
    Q_OBJECT

public:
    static inline const QString widgetIdActiveDocumentDirty = QStringLiteral("widgetIdActiveDocumentDirty");

    // Steps that wait for the rebuilt screen: the tabs' move before a script is selected or
    // removed, the tab and then the editor before the prompter's cursor is shown, the hidden
    // demo before its prompter starts, the opened document before the editor is shown.
    static constexpr std::chrono::milliseconds tabAnimationDelay{300};
    static constexpr std::chrono::milliseconds syncTabDelay{100};
    static constexpr std::chrono::milliseconds syncCursorDelay{200};
    static constexpr std::chrono::milliseconds easterPrompterDelay{500};
    // From opening a document a controller sent to showing the editor.
    static constexpr std::chrono::milliseconds showEditorDelay{200};
    // From closing the overlays to starting the prompter on the host's document.
    static constexpr std::chrono::milliseconds hostPrompterDelay{500};

    // Registers itself as the prompter's cursor follower (syncFromPrompter).
    explicit EditorController(QObject *parent = nullptr);
    ~EditorController() override;

    GlobalController &globalController() const;
    // Where documents received from a controller device are kept; created on first use.
    QString cacheRemoteDirectory();

    UniversalDocument *activeDocument() const;
    // The native file the document was read from or last saved to; none for a new, imported
    // or demo document.
    const std::optional<QString> &activeDocumentPath() const;
    // A change of the document itself is unsaved: properties, scripts added, removed or renamed.
    bool documentDirty() const;
    // Script id -> its text differs from the text opened or last saved.
    const QHash<QString, bool> &scriptDirtyFlags() const;
    bool activeDocumentDirty() const;
    // One tab per script, none without a document; replaced whenever the scripts change.
    ScriptTabController *scriptTabController() const;
    // Base name of the last export, proposed for the next one.
    const QString &lastExportName() const;
    const std::optional<QString> &remotePath() const;
    const std::optional<QString> &remoteCachePath() const;
    // The path lies in the cache of documents received from a controller device.
    bool isDocumentOpenedFromRemote(const std::optional<QString> &path);

    QCoro::Task<> newDocument();
    // The open dialog, then the chosen file is opened (main edition).
    QCoro::Task<> openDocument();
    // Opens or imports the file at `path` as if chosen in the open dialog (a file named on the
    // command line or dropped on the window).
    QCoro::Task<> openDocumentFile(QString path);
    // Fetches the document open on the connected host.
    QCoro::Task<> openHostDocument();
    // On a host: opens a file a controller sent ({"path", "name", "bytes"}) from the cache;
    // none when it opened, else the error text for the controller.
    QCoro::Task<std::optional<QString>> openDocumentFromRemote(Json payload);
    // Remote edition: fetches the host's document and runs its prompter from this device.
    QCoro::Task<> startPrompterOnHost();
    QCoro::Task<> loadDemoDocument(bool templateOnly = false);
    // Opens the hidden demo, after the question any opening asks over unsaved changes, and
    // runs it in the prompter.
    void launchEaster();
    QCoro::Task<> saveDocument();
    QCoro::Task<> saveAsDocument(std::optional<QString> redirectFromSaveWithFile = std::nullopt);
    // Writes the active script as "txt", "rtf" or "docx".
    QCoro::Task<> exportDocument(QString extension);
    QCoro::Task<> closeDocument();
    // Before the program ends: with unsaved changes asks Save, Don't Save or Cancel. True when
    // it may end (saved, or the changes given up).
    QCoro::Task<bool> confirmQuit();

    // The copy of unsaved changes kept against a crash; made on first use in the data directory.
    RecoveryStore &recoveryStore();
    void setRecoveryStore(std::unique_ptr<RecoveryStore> store);
    // Offers the unsaved changes an earlier run left behind when it ended unexpectedly;
    // restoring makes them the open document, unsaved, saving to its former file.
    QCoro::Task<> offerRecovery();

    // Appends a script, asking for its name when the document has scripts already.
    QCoro::Task<> addScript();
    QCoro::Task<> renameScript();
    QCoro::Task<> removeScript();
    // A property of the document or of one of its scripts was changed (or restored) in its
    // properties sheet: the document has unsaved changes; the editor display properties
    // restyle the script editors.
    void handlePropertiesChanged(const QString &key);

    // Opens the prompter on `document` (normally the active one) at the editor cursor offset
    // `offset`, or at the active script's cursor when none is given.
    void startPrompter(const UniversalDocument *document, std::optional<int> offset = std::nullopt);
    // The prompter closed on `offset` of script `scriptIndex`: show that script, put the cursor there.
    void syncFromPrompter(int scriptIndex, int offset);

    // A script's editor page registers its controller under the script's index; the
    // registrations are dropped whenever the tab controller is replaced.
    void registerEditorDocumentController(int scriptIndex, RichTextController *controller);
    // Throws std::runtime_error when no editor is registered under `scriptIndex`.
    RichTextController &getRichTextController(int scriptIndex) const;
    // A script's text became different from (or again equal to) its opened or saved text.
    void onEditorDocumentChanged(const QString &scriptId, bool dirty);
    // A script's editor gained (or lost) the keyboard focus: gaining it forgets the search.
    void editorDocumentFocusListener(bool hasFocus);

    // Find and replace over the active script, ignoring case. The form shows what
    // findPerformedChanged tells it and steps from the index it shows.
    const QString &findText() const;
    // Document offsets of the matches of findText in the active script, in document order.
    const QList<int> &findResults() const;
    // A new text is searched and its first match highlighted; the same text steps to the next
    // match after `index`, wrapping past the last.
    void formFindReplaceFindText(const QString &text, int index);
    void formFindReplaceCycleResults(int index, bool forward);
    // Selects match `index` in the active script's editor, which does not take the focus.
    void formFindReplaceHighlightText(int index);
    // Replaces match `index`, then searches again from the start. After an edit of the text
    // since the search, `index` counts the matches in the text as it is now.
    void formFindReplaceReplaceText(const QString &replacement, int index);
    // Replaces every match of one search in one undo step, then searches again.
    void formFindReplaceReplaceAllText(const QString &replacement);
    void formFindReplaceReset();

Q_SIGNALS:
    // What the find form shows: whether a search result is shown, its match count and the
    // index of the highlighted match.
    void findPerformedChanged(bool performed, int count, int index);
    // Match [offset, offset + length) of the active script was highlighted.
    void findMatchHighlighted(int offset, int length);

private:
    // The roles reach one another through the façade.
    friend class EditorDocumentFiles;
    friend class EditorFindReplace;
    friend class EditorRecovery;
    friend class EditorRemoteLink;
    friend class EditorScripts;

    // How every role reports.
    static void _logDebug(const QString &message);
    static void _logError(const QString &message);
    static void _showError(const QString &key);

    // In this order, so that the recovery copy outlives the document whose edits it follows.
    std::unique_ptr<EditorRecovery> _recovery;
    std::unique_ptr<EditorFindReplace> _findReplace;
    std::unique_ptr<EditorScripts> _scripts;
    std::unique_ptr<EditorDocumentFiles> _files;
    std::unique_ptr<EditorRemoteLink> _remoteLink;
};

} // namespace kestrova
