/*
 * Holds the open document and carries it through opening, editing, saving and closing. Each way in
 * asks about unsaved changes where needed, builds the new document completely, and then passes it
 * to _activate, which swaps it in through _resetActiveDocument, rebuilds the tabs and redraws.
 * Edits come back as signals from each script's text document and feed the dirty flags and the
 * recovery copy. Saving prepares the output in memory first, and only a successful native write
 * goes through _resetActiveDocument again to make the same document clean. Because dialogs suspend
 * these coroutines, they check a QPointer to this object before touching members afterwards.
 */
#include "editor/editordocumentfiles.h"

#include "app/asynchelper.h"
#include "app/globalcontroller.h"
#include "common/json.h"
#include "document/universaldocument.h"
#include "editor/editorcontroller.h"
#include "editor/editorremotelink.h"
#include "editor/editorscripts.h"
#include "editor/recoverystore.h"
#include "files/filehelper.h"
#include "formats/scriptconverter.h"
#include "i18n/apptranslations.h"
#include "misc/mischelper.h"
#include "profile/platformhelper.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

namespace kestrova {

namespace {

// The text after the last dot of the location's file name, as written.
QString documentFileExtension(const QString &location)
{
    return FileHelper::extensionOf(FileHelper::getFilePathAndName(location).second);
}

// In this edition a chosen file is sent to the host instead of being opened here.
bool isRemoteEditionProfile()
{
    return GlobalController::appProfile().profileMode == ProfileModes::remote;
}

} // namespace

EditorDocumentFiles::EditorDocumentFiles(EditorController &editor)
    : _editor(editor)
{
}

EditorDocumentFiles::~EditorDocumentFiles() = default;

// Two sources count: changes to the document itself and changes to the text of a script. With
// _documentDirty false and flags {a: false, b: true} the result is true; with no document both are
// empty and it is false.
bool EditorDocumentFiles::activeDocumentDirty() const
{
    return _documentDirty || std::any_of(_scriptDirtyFlags.cbegin(), _scriptDirtyFlags.cend(),
                                         [](bool dirty) { return dirty; });
}

// ---------------------------------------------------------------------------------------
// The active document
//
// Every awaited call is first made into a named task: GCC 12 mishandles temporaries inside a
// co_await expression.

QCoro::Task<bool> EditorDocumentFiles::confirmDiscard(QString confirmationKey)
{
    // A clean document is given up without a dialog.
    if (!activeDocumentDirty())
        co_return true;
    QCoro::Task<std::optional<bool>> confirmation = MiscHelper::showConfirmDialog(AppTranslations::tr(confirmationKey));
    const std::optional<bool> answer = co_await confirmation;
    // The answer has three states. Comparing the optional with true makes a dismissed dialog (no
    // value) count as a refusal, just like an explicit no.
    co_return answer == true;
}

// Runs one loading step and turns an exception into a log entry, a message to the user and false.
// Callers chain steps on the result and need no error handling of their own.
bool EditorDocumentFiles::guardLoad(const std::function<void()> &load)
{
    try {
        load();
        return true;
    } catch (const std::exception &error) {
        EditorController::_logError(QStringLiteral("EditorController _openDocument: ")
                                    + QString::fromUtf8(error.what()));
        EditorController::_showError(QStringLiteral("editorFileDialogErrorLoadDocument"));
        return false;
    }
}

// Opens either a file or ready text; when both are given the path wins. The steps that can fail on
// bad input come before _activate, so a file that cannot be parsed leaves the current document in
// place.
bool EditorDocumentFiles::open(std::optional<QString> content, std::optional<QString> path,
                               std::optional<QString> remotePath)
{
    return guardLoad([&] {
        if (!path && !content)
            throw std::runtime_error("path == null && content == null");
        // Text without a path has an empty extension and so takes the native branch below.
        const QString extension = path ? documentFileExtension(*path) : QString();
        std::unique_ptr<UniversalDocument> document;
        std::optional<QString> documentPath;
        if (path && ScriptConverter::isConvertedExtension(extension)) {
            // An import is a new document of one script made from the file, converted before
            // anything changes so that a converter failure leaves the open document alone.
            document = std::make_unique<UniversalDocument>(
                UniversalDocument::empty(_editor.globalController().appSettings.properties));
            // documentPath stays empty on this branch, so the first Save asks for a location and
            // does not overwrite the imported file with native text.
            document->addScript(ScriptConverter::importDocumentData(*path, extension));
        } else {
            // A read that returns nothing becomes empty text, and the parser decides what to make
            // of it.
            const QByteArray text = (path ? FileHelper::openFile(*path).first.value_or(QString()) : *content).toUtf8();
            // Under the live settings, so that the Settings screen reaches the open document.
            document = std::make_unique<UniversalDocument>(
                UniversalDocument::fromJsonText(std::string_view(text.constData(), size_t(text.size())),
                                                _editor.globalController().appSettings.properties));
            documentPath = path;
        }
        // Remembered only for a file inside the remote cache, because _resetActiveDocument deletes
        // whatever this names when the document is later replaced or closed.
        const std::optional<QString> cachePath = _editor.isDocumentOpenedFromRemote(path) ? path : std::nullopt;
        _activate(std::move(document), documentPath, remotePath, cachePath);
    });
}

// The one way to swap the open document; a null document closes it. The swap comes first because
// the tabs are built from the new document's scripts, and the redraw comes last so that the screen
// sees both in step.
void EditorDocumentFiles::_activate(std::unique_ptr<UniversalDocument> document,
                                    std::optional<QString> documentPath, std::optional<QString> remotePath,
                                    std::optional<QString> cachePath)
{
    _resetActiveDocument(std::move(cachePath), std::move(document), std::move(documentPath), std::move(remotePath));
    if (_activeDocument) {
        // An index naming no script (a hand-edited file) would leave no tab selected.
        if (!_activeDocument->activeScriptIndexInRange() && _activeDocument->scriptCount() > 0)
            _activeDocument->setActiveScriptIndex(0);
        // A document without scripts has no index in range, so 0 is passed for it.
        _editor._scripts->adjustTabController(int(_activeDocument->activeScriptIndexInRange().value_or(0)));
    }
    _editor.update();
}

// Used in two ways. With keepDocument false it replaces the document, deleting the old one and
// watching the new one's scripts. With keepDocument true, after a save, the `document` argument is
// ignored and only the paths and the clean state change, so tabs, cursors and signal connections
// survive.
void EditorDocumentFiles::_resetActiveDocument(std::optional<QString> cachePath,
                                               std::unique_ptr<UniversalDocument> document,
                                               std::optional<QString> documentPath,
                                               std::optional<QString> remotePath, bool keepDocument)
{
    if (!keepDocument) {
        // The tabs go while the document is still alive, before the scripts they belong to are
        // destroyed.
        _editor._scripts->disposeTabController();
        if (_activeDocument) {
            _activeDocument->close();
            _activeDocument.reset();
            // At this point _remoteCachePath still names the former document's copy; it is
            // reassigned only further down, so this check must stay ahead of that assignment.
            if (_remoteCachePath)
                QFile::remove(*_remoteCachePath);
        }
        _activeDocument = std::move(document);
        if (_activeDocument) {
            for (const auto &script : _activeDocument->scripts())
                _watchScript(*script);
        }
    }
    _activeDocumentPath = std::move(documentPath);
    _documentDirty = false;
    _remotePath = std::move(remotePath);
    _remoteCachePath = std::move(cachePath);
    _scriptDirtyFlags.clear();
    if (_activeDocument) {
        for (const auto &script : _activeDocument->scripts()) {
            // The text as it is now is the clean state; undoing past it makes it dirty again.
            script->document()->setModified(false);
            // setModified emits its signal only when the state changes. A script that was already
            // unmodified gets its entry from this insert, so the flags hold one entry for each
            // script.
            _scriptDirtyFlags.insert(script->id(), false);
        }
    }
    // Saved, replaced or closed: the copy of the former unsaved state is not needed any more.
    _editor.recoveryStore().setDocumentPath(_activeDocumentPath);
}

// Must run after the restored document is in place, since _resetActiveDocument would overwrite the
// path and clear the dirty mark set here. The mark makes closing or quitting ask before the
// restored changes are lost.
void EditorDocumentFiles::keepRestored(std::optional<QString> documentPath)
{
    _activeDocumentPath = std::move(documentPath);
    _documentDirty = true;
}

// Call once per script object, or each edit is reported twice. modificationChanged fires only when
// the text crosses between clean and modified, and drives the dirty flag; contentsChanged fires on
// every edit, and keeps the recovery copy current. The id is captured by value, so the handler
// does not depend on the script reference.
void EditorDocumentFiles::_watchScript(const UniversalScript &script)
{
    connect(script.document(), &QTextDocument::modificationChanged, this,
            [this, id = script.id()](bool changed) { onScriptTextChanged(id, changed); });
    connect(script.document(), &QTextDocument::contentsChanged, this, [this] { _editor.recoveryStore().changed(); });
}

// Only the new script's text starts clean here. The addition itself is a change of the document
// and is recorded separately, through markDocumentDirty.
void EditorDocumentFiles::scriptAdded(const UniversalScript &script)
{
    _watchScript(script);
    _scriptDirtyFlags.insert(script.id(), false);
}

// A flag left behind as true would keep activeDocumentDirty() true for a script that no longer
// exists, until the next save or replacement.
void EditorDocumentFiles::scriptRemoved(const QString &scriptId)
{
    _scriptDirtyFlags.remove(scriptId);
}

// Sets the mark and notifies the recovery store, but does not redraw.
void EditorDocumentFiles::markDocumentDirty()
{
    _documentDirty = true;
    _editor.recoveryStore().changed();
}

void EditorDocumentFiles::onScriptTextChanged(const QString &scriptId, bool dirty)
{
    _scriptDirtyFlags.insert(scriptId, dirty);
    // Naming the marker limits the redraw to it; a plain update() would rebuild the whole editor
    // screen while the user types.
    _editor.update({EditorController::widgetIdActiveDocumentDirty});
}

// The editor may be destroyed while the question is open, so `self` is tested before any member is
// used. The other coroutines here follow the same pattern.
QCoro::Task<> EditorDocumentFiles::newDocument()
{
    const QPointer<EditorDocumentFiles> self(this);
    QCoro::Task<bool> confirmation = confirmDiscard(QStringLiteral("editorConfirmNewDocumentFromDirty"));
    const bool discard = co_await confirmation;
    if (!self || !discard)
        co_return;
    const AppSettings &settings = _editor.globalController().appSettings;
    auto document = std::make_unique<UniversalDocument>(UniversalDocument::empty(settings.properties));
    // Its first script is named without asking, and a new document is not dirty.
    document->addScript();
    // With no paths given, the first Save opens the save dialog. Activation also clears any
    // modified state left by adding the script.
    _activate(std::move(document), std::nullopt, std::nullopt, std::nullopt);
}

// Decides whether a local file may be chosen. The remote edition is not asked about unsaved
// changes, since its own document is not replaced; elsewhere the usual question decides.
QCoro::Task<bool> EditorDocumentFiles::_mayOpenLocalDocument()
{
    // The remote edition sends the document to the host, which needs the link.
    if (isRemoteEditionProfile())
        co_return _editor._remoteLink->isHostConnected();
    QCoro::Task<bool> confirmation = confirmDiscard(QStringLiteral("editorConfirmOpenDocumentFromDirty"));
    co_return co_await confirmation;
}

QCoro::Task<> EditorDocumentFiles::openDocument()
{
    const QPointer<EditorDocumentFiles> self(this);
    QCoro::Task<bool> allowed = _mayOpenLocalDocument();
    const bool mayOpen = co_await allowed;
    if (!self || !mayOpen)
        co_return;
    // The question comes before the picker, so nobody chooses a file only to be asked afterwards
    // whether it may be opened.
    QCoro::Task<std::optional<QString>> picker = FileHelper::openFilePicker(
        GlobalController::supportedFileExtensions(), AppTranslations::tr(QStringLiteral("editorFileDialogOpenTitle")));
    const std::optional<QString> path = co_await picker;
    if (!self || !path)
        co_return;
    if (isRemoteEditionProfile())
        _editor._remoteLink->sendDocumentToHost(*path);
    else
        open(std::nullopt, path);
}

// The same path as openDocument without the picker. `path` is held by value because it is used
// after a wait.
QCoro::Task<> EditorDocumentFiles::openDocumentFile(QString path)
{
    const QPointer<EditorDocumentFiles> self(this);
    QCoro::Task<bool> allowed = _mayOpenLocalDocument();
    const bool mayOpen = co_await allowed;
    if (!self || !mayOpen)
        co_return;
    if (isRemoteEditionProfile())
        _editor._remoteLink->sendDocumentToHost(path);
    else
        open(std::nullopt, path);
}

QCoro::Task<> EditorDocumentFiles::loadDemoDocument(bool templateOnly)
{
    const QPointer<EditorDocumentFiles> self(this);
    QCoro::Task<bool> confirmation = confirmDiscard(QStringLiteral("editorConfirmOpenDocumentFromDirty"));
    const bool discard = co_await confirmation;
    if (!self || !discard)
        co_return;
    QString content;
    // Obtaining the text can throw too, so it runs under the same guard as parsing. On failure the
    // open document stays and open() is not called.
    const bool read = guardLoad([&] {
        content = templateOnly ? MiscHelper::decryptString(GlobalController::demoDocumentTemplate())
                               : _editor.globalController().getDemoDocument();
    });
    if (read)
        open(content, std::nullopt);
}

// Lets a plain, non-coroutine caller start the task without waiting for it.
void EditorDocumentFiles::launchEaster()
{
    AsyncHelper::detach(_launchEaster());
}

QCoro::Task<> EditorDocumentFiles::_launchEaster()
{
    // It replaces the open document like any other opening, so it asks the same question.
    const QPointer<EditorDocumentFiles> self(this);
    QCoro::Task<bool> confirmation = confirmDiscard(QStringLiteral("editorConfirmOpenDocumentFromDirty"));
    const bool discard = co_await confirmation;
    if (!self || !discard)
        co_return;
    QString content;
    // The && stops at the first failure, so each failure is reported once and the prompter starts
    // only on a document that really opened.
    const bool opened =
        guardLoad([&] { content = MiscHelper::decryptString(GlobalController::easterDocumentTemplate()); })
        && open(content, std::nullopt);
    if (!opened)
        co_return;
    // The timer is tied to this object and does not fire once it is destroyed. The document is
    // looked up when the timer fires, not when it is set.
    QTimer::singleShot(EditorController::easterPrompterDelay, this,
                       [this] { _editor.startPrompter(_activeDocument.get()); });
}

QCoro::Task<> EditorDocumentFiles::closeDocument()
{
    const QPointer<EditorDocumentFiles> self(this);
    QCoro::Task<bool> confirmation = confirmDiscard(QStringLiteral("editorConfirmCloseDocumentFromDirty"));
    const bool discard = co_await confirmation;
    if (!self || !discard)
        co_return;
    _activate(nullptr, std::nullopt, std::nullopt, std::nullopt);
}

// Returns true only when nothing would be lost or the user agreed to lose it. If the editor
// disappears during the dialog the answer is false.
QCoro::Task<bool> EditorDocumentFiles::confirmQuit()
{
    const QPointer<EditorDocumentFiles> self(this);
    if (!activeDocumentDirty()) {
        // A clean exit leaves nothing to restore, so the copy is dropped and the next start has
        // nothing to offer.
        _editor.recoveryStore().discard();
        co_return true;
    }
    const QString save = QStringLiteral("save");
    const QString discard = QStringLiteral("discard");
    CustomDialogRequest request;
    request.content = DialogContent::plain(AppTranslations::tr(QStringLiteral("editorConfirmQuitFromDirty")));
    request.textConfirm = AppTranslations::tr(QStringLiteral("editorQuitSave"));
    request.textCancel = AppTranslations::tr(QStringLiteral("editorQuitCancel"));
    // Three outcomes do not fit a yes or no, so the buttons close the dialog with a string: "save"
    // or "discard". No answer, or any other value, is treated as Cancel below.
    request.onConfirm = [save](const DialogClose &close) { close(QVariant(save)); };
    request.customActions.append({AppTranslations::tr(QStringLiteral("editorQuitDontSave")),
                                  [discard](const DialogClose &close) { close(QVariant(discard)); }});
    QCoro::Task<DialogResult> dialog = MiscHelper::showCustomDialog(std::move(request));
    const DialogResult answer = co_await dialog;
    if (!self)
        co_return false;
    if (answer && answer->toString() == discard) {
        _editor.recoveryStore().discard();
        co_return true;
    }
    if (!answer || answer->toString() != save)
        co_return false;
    // A cancelled save dialog or a failed write keeps the program running.
    QCoro::Task<> saving = saveDocument();
    co_await saving;
    // saveDocument returns no result, so the dirty state serves as one: it is cleared only after a
    // successful write.
    co_return self && !activeDocumentDirty();
}

// ---------------------------------------------------------------------------------------
// Saving and exporting

QCoro::Task<> EditorDocumentFiles::saveDocument()
{
    if (!_activeDocument) {
        EditorController::_showError(QStringLiteral("editorErrorDocumentNotOpened"));
        co_return;
    }
    // Mobile platforms hand out a location per dialog: ask again, starting from the current one.
    // The path is that of a native document whatever its name ends with (talk.json, talk.KVUD,
    // no extension): it is written back there in the native format under the name it has.
    QCoro::Task<> save = !_activeDocumentPath || PlatformHelper::isNativeMobile()
                             ? saveAsDocument(_activeDocumentPath)
                             : _saveDocument(*_activeDocumentPath, true);
    co_await save;
}

// With a path given, the dialog starts from it and carries the Save title; without one it is a
// true Save As.
QCoro::Task<> EditorDocumentFiles::saveAsDocument(std::optional<QString> redirectFromSaveWithFile)
{
    const QPointer<EditorDocumentFiles> self(this);
    if (!_activeDocument) {
        EditorController::_showError(QStringLiteral("editorErrorDocumentNotOpened"));
        co_return;
    }
    QCoro::Task<std::optional<QString>> picker = _savePickFile(std::nullopt, redirectFromSaveWithFile);
    const std::optional<QString> path = co_await picker;
    if (!self || !path)
        co_return;
    // A location handed back unchanged (a storage address kept from an earlier save) may carry
    // any name; it is still the native document that is saved.
    QCoro::Task<> save = _saveDocument(*path, true);
    co_await save;
}

QCoro::Task<> EditorDocumentFiles::exportDocument(QString extension)
{
    const QPointer<EditorDocumentFiles> self(this);
    if (!_activeDocument) {
        EditorController::_showError(QStringLiteral("editorErrorDocumentNotOpened"));
        co_return;
    }
    // An export covers one script, so without an active script it stops before showing a picker.
    if (!_activeDocument->activeScriptIndexInRange()) {
        EditorController::_showError(QStringLiteral("editorDoesNotHaveScriptsText"));
        co_return;
    }
    QCoro::Task<std::optional<QString>> picker = _savePickFile(extension, std::nullopt);
    const std::optional<QString> path = co_await picker;
    if (!self || !path)
        co_return;
    // `native` is left at its default, so the extension of the chosen path picks the format. A
    // text export does not mark the document as saved.
    QCoro::Task<> save = _saveDocument(*path);
    co_await save;
    // completeBaseName drops only the last suffix: "Speech.v2.docx" is proposed next time as
    // "Speech.v2".
    if (self)
        _lastExportName = QFileInfo(FileHelper::getFilePathAndName(*path).second).completeBaseName();
}

// Starts with the texts and extension of a native save and overwrites them for an export. The
// result is empty when no location was chosen.
QCoro::Task<std::optional<QString>>
EditorDocumentFiles::_savePickFile(std::optional<QString> exportExtension,
                                   std::optional<QString> redirectFromSaveWithFile)
{
    const auto tr = [](const char *key) { return AppTranslations::tr(QString::fromLatin1(key)); };
    // Each export's picker texts: extension, title, location prompt, file-name label.
    struct ExportTexts
    {
        const char *extension;
        const char *title;
        const char *locationPrompt;
        const char *fileNameLabel;
    };
    static constexpr ExportTexts exports[] = {
        {"txt", "editorFileDialogExportTitleTXT", "editorFileDialogChooseExportLocationTXT",
         "editorFileDialogExportFileNameTXT"},
        {"rtf", "editorFileDialogExportTitleRTF", "editorFileDialogChooseExportLocationRTF",
         "editorFileDialogExportFileNameRTF"},
        {"docx", "editorFileDialogExportWordTitle", "editorFileDialogChooseExportLocationWord",
         "editorFileDialogExportFileNameWord"},
    };
    QString extension = QStringLiteral("kvud");
    QString defaultName = QStringLiteral("MyDocument");
    QString title = redirectFromSaveWithFile ? tr("editorFileDialogSaveTitle") : tr("editorFileDialogSaveAsTitle");
    QString locationPrompt = tr("editorFileDialogChooseSaveLocation");
    QString fileNameLabel = tr("editorFileDialogDocumentFileName");
    if (exportExtension) {
        // The comparison is exact, so "TXT" would not be found. A new export format needs a row in
        // the table above, or the throw below is reached.
        const auto found = std::find_if(std::begin(exports), std::end(exports), [&](const ExportTexts &texts) {
            return *exportExtension == QLatin1String(texts.extension);
        });
        if (found == std::end(exports))
            throw std::runtime_error("Unexpected exportExtension: " + exportExtension->toStdString());
        extension = *exportExtension;
        if (!_lastExportName.isEmpty())
            defaultName = _lastExportName;
        title = tr(found->title);
        locationPrompt = tr(found->locationPrompt);
        fileNameLabel = tr(found->fileNameLabel);
    }
    QCoro::Task<std::optional<QString>> picker =
        FileHelper::saveFilePicker(extension, defaultName, QStringList(extension), title, redirectFromSaveWithFile,
                                   locationPrompt, tr("editorFileDialogSaveLocationHelperText"), fileNameLabel);
    co_return co_await picker;
}

// Fills either `text` (native) or `bytes` (export) before the file is touched, so a failed
// conversion cannot damage an existing file.
QCoro::Task<> EditorDocumentFiles::_saveDocument(QString path, bool native)
{
    std::optional<QString> text;
    std::optional<QByteArray> bytes;
    std::function<void()> afterSave;
    // Whatever fails before the write is reported as the write's own failures are, so that a
    // save never ends silently and the quit question can always be answered again.
    try {
        if (!_activeDocument)
            throw std::runtime_error("Unexpected: no document to save");
        const QString extension = documentFileExtension(path);
        // `native` overrides the name: a document kept at talk.txt is still written as JSON.
        // Without it only a lower-case "kvud" selects the native format.
        if (native || extension == QLatin1String("kvud")) {
            text = dumpJsonQ(_activeDocument->toJson());
            const QPointer<EditorDocumentFiles> self(this);
            // This pointer is only compared, never dereferenced, so it does no harm if the
            // document is closed while the write is running.
            UniversalDocument *saved = _activeDocument.get();
            // Only a written file makes the document clean, and only the document that was written.
            afterSave = [self, saved, path] {
                if (!self || self->_activeDocument.get() != saved)
                    return;
                // The document is kept, so the null argument is unused. The new path and clean
                // state are set before the redraw and before the saved file is sent back, so both
                // work from the saved state.
                self->_resetActiveDocument(self->_remoteCachePath, nullptr, path, self->_remotePath, true);
                self->_editor.update();
                self->_editor._remoteLink->sendSavedDocumentBack();
            };
        } else if (ScriptConverter::isConvertedExtension(extension)) {
            const std::optional<int> active = _activeDocument->activeScriptIndexInRange();
            if (!active)
                throw std::runtime_error("Unexpected: the document has no active script to export");
            // afterSave stays empty on this branch, which leaves the document's path and dirty
            // flags as they were.
            bytes = ScriptConverter::exportScript(_activeDocument->script(*active), extension);
        } else {
            throw std::runtime_error("Unexpected pathExtension: " + extension.toStdString());
        }
    } catch (const std::exception &error) {
        EditorController::_logError(QStringLiteral("EditorController _saveDocument: ")
                                    + QString::fromUtf8(error.what()));
        EditorController::_showError(QStringLiteral("fileDialogErrorSave"));
        co_return;
    }
    // The callback travels with the write, so the document becomes clean only if the file was
    // written.
    QCoro::Task<> save = FileHelper::saveFile(path, text, bytes, std::nullopt, afterSave);
    co_await save;
}

} // namespace kestrova
