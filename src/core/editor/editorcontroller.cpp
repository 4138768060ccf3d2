#include "editor/editorcontroller.h"

#include "app/asynchelper.h"
#include "app/approutes.h"
#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "app/navigationport.h"
#include "command/enumnames.h"
#include "common/json.h"
#include "editor/hostanswerwait.h"
#include "editor/recoverystore.h"
#include "editor/richtextcontroller.h"
#include "editor/scripttabcontroller.h"
#include "editor/textsearchhelper.h"
#include "files/filehelper.h"
#include "formats/scriptconverter.h"
#include "i18n/apptranslations.h"
#include "misc/mischelper.h"
#include "profile/platformhelper.h"
#include "prompter/promptercontroller.h"
#include "remote/remotemanagerservice.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

namespace kestrova {

namespace {

void logDebug(const QString &message)
{
    if (GlobalController::isLoggerReady())
        GlobalController::appLogger().d(message);
}

void showError(const QString &key, const QStringList &args = {})
{
    MiscHelper::showSnackbar(AppTranslations::tr(key, args), MiscHelperSnackbarTypes::error);
}

// The text after the last dot of the location's file name, as written.
QString extensionOf(const QString &location)
{
    return FileHelper::extensionOf(FileHelper::getFilePathAndName(location).second);
}

bool isRemoteEdition()
{
    return GlobalController::appProfile().profileMode == ProfileModes::remote;
}

} // namespace

EditorController::EditorController(QObject *parent)
    : BaseController(parent)
{
    PrompterController::setEditorCursorSync([self = QPointer<EditorController>(this)](int scriptIndex, int offset) {
        if (self)
            self->syncFromPrompter(scriptIndex, offset);
    });
}

EditorController::~EditorController() = default;

GlobalController &EditorController::globalController() const
{
    return ControllerRegistry::instance().find<GlobalController>();
}

QString EditorController::cacheRemoteDirectory()
{
    if (!_cacheRemoteDirectory)
        _cacheRemoteDirectory = FileHelper::getCacheRemoteDirectory();
    return *_cacheRemoteDirectory;
}

bool EditorController::activeDocumentDirty() const
{
    return _documentDirty || std::any_of(_scriptDirtyFlags.cbegin(), _scriptDirtyFlags.cend(),
                                         [](bool dirty) { return dirty; });
}

bool EditorController::isDocumentOpenedFromRemote(const std::optional<QString> &path)
{
    if (!path || FileHelper::isSafPath(*path))
        return false;
    const QString directory = QDir::cleanPath(cacheRemoteDirectory()) + u'/';
    return QDir::cleanPath(*path).startsWith(directory);
}

// ---------------------------------------------------------------------------------------
// The active document
//
// Every awaited call is first made into a named task: GCC 12 mishandles temporaries inside a
// co_await expression.

QCoro::Task<bool> EditorController::_confirmDiscard(QString confirmationKey)
{
    if (!activeDocumentDirty())
        co_return true;
    QCoro::Task<std::optional<bool>> confirmation = MiscHelper::showConfirmDialog(AppTranslations::tr(confirmationKey));
    const std::optional<bool> answer = co_await confirmation;
    co_return answer == true;
}

bool EditorController::_guardLoad(const std::function<void()> &load)
{
    try {
        load();
        return true;
    } catch (const std::exception &error) {
        if (GlobalController::isLoggerReady())
            GlobalController::appLogger().e(QStringLiteral("EditorController _openDocument: ")
                                            + QString::fromUtf8(error.what()));
        showError(QStringLiteral("editorFileDialogErrorLoadDocument"));
        return false;
    }
}

bool EditorController::_openDocument(std::optional<QString> content, std::optional<QString> path,
                                     std::optional<QString> remotePath)
{
    return _guardLoad([&] {
        if (!path && !content)
            throw std::runtime_error("path == null && content == null");
        const QString extension = path ? extensionOf(*path) : QString();
        std::unique_ptr<UniversalDocument> document;
        std::optional<QString> documentPath;
        if (path && ScriptConverter::isConvertedExtension(extension)) {
            // An import is a new document of one script made from the file, converted before
            // anything changes so that a converter failure leaves the open document alone.
            document = std::make_unique<UniversalDocument>(
                UniversalDocument::empty(globalController().appSettings.properties));
            document->addScript(ScriptConverter::importDocumentData(*path, extension));
        } else {
            const QByteArray text = (path ? FileHelper::openFile(*path).first.value_or(QString()) : *content).toUtf8();
            // Under the live settings, so that the Settings screen reaches the open document.
            document = std::make_unique<UniversalDocument>(UniversalDocument::fromJsonText(
                std::string_view(text.constData(), size_t(text.size())), globalController().appSettings.properties));
            documentPath = path;
        }
        const std::optional<QString> cachePath = isDocumentOpenedFromRemote(path) ? path : std::nullopt;
        _activate(std::move(document), documentPath, remotePath, cachePath);
    });
}

void EditorController::_activate(std::unique_ptr<UniversalDocument> document, std::optional<QString> documentPath,
                                 std::optional<QString> remotePath, std::optional<QString> cachePath)
{
    _resetActiveDocument(std::move(cachePath), std::move(document), std::move(documentPath), std::move(remotePath));
    if (_activeDocument) {
        // An index naming no script (a hand-edited file) would leave no tab selected.
        if (!_activeDocument->activeScriptIndexInRange() && _activeDocument->scriptCount() > 0)
            _activeDocument->setActiveScriptIndex(0);
        _adjustTabController(int(_activeDocument->activeScriptIndexInRange().value_or(0)));
    }
    update();
}

void EditorController::_resetActiveDocument(std::optional<QString> cachePath,
                                            std::unique_ptr<UniversalDocument> document,
                                            std::optional<QString> documentPath, std::optional<QString> remotePath,
                                            bool keepDocument)
{
    if (!keepDocument) {
        _disposeTabController();
        if (_activeDocument) {
            _activeDocument->close();
            _activeDocument.reset();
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
            _scriptDirtyFlags.insert(script->id(), false);
        }
    }
    // Saved, replaced or closed: the copy of the former unsaved state is not needed any more.
    recoveryStore().setDocumentPath(_activeDocumentPath);
}

void EditorController::_watchScript(const UniversalScript &script)
{
    connect(script.document(), &QTextDocument::modificationChanged, this,
            [this, id = script.id()](bool changed) { onEditorDocumentChanged(id, changed); });
    connect(script.document(), &QTextDocument::contentsChanged, this, [this] { recoveryStore().changed(); });
}

void EditorController::_markDocumentDirty()
{
    _documentDirty = true;
    recoveryStore().changed();
}

void EditorController::onEditorDocumentChanged(const QString &scriptId, bool dirty)
{
    _scriptDirtyFlags.insert(scriptId, dirty);
    update({widgetIdActiveDocumentDirty});
}

void EditorController::editorDocumentFocusListener(bool hasFocus)
{
    if (hasFocus)
        formFindReplaceReset();
}

QCoro::Task<> EditorController::newDocument()
{
    const QPointer<EditorController> self(this);
    QCoro::Task<bool> confirmation = _confirmDiscard(QStringLiteral("editorConfirmNewDocumentFromDirty"));
    const bool discard = co_await confirmation;
    if (!self || !discard)
        co_return;
    auto document = std::make_unique<UniversalDocument>(UniversalDocument::empty(globalController().appSettings.properties));
    // Its first script is named without asking, and a new document is not dirty.
    document->addScript();
    _activate(std::move(document), std::nullopt, std::nullopt, std::nullopt);
}

QCoro::Task<bool> EditorController::_mayOpenLocalDocument()
{
    // The remote edition sends the document to the host, which needs the link.
    if (isRemoteEdition())
        co_return _isHostConnected();
    QCoro::Task<bool> confirmation = _confirmDiscard(QStringLiteral("editorConfirmOpenDocumentFromDirty"));
    co_return co_await confirmation;
}

QCoro::Task<> EditorController::openDocument()
{
    const QPointer<EditorController> self(this);
    QCoro::Task<bool> allowed = _mayOpenLocalDocument();
    const bool open = co_await allowed;
    if (!self || !open)
        co_return;
    QCoro::Task<std::optional<QString>> picker = FileHelper::openFilePicker(
        GlobalController::supportedFileExtensions(), AppTranslations::tr(QStringLiteral("editorFileDialogOpenTitle")));
    const std::optional<QString> path = co_await picker;
    if (!self || !path)
        co_return;
    if (isRemoteEdition())
        _sendDocumentToHost(*path);
    else
        _openDocument(std::nullopt, path);
}

QCoro::Task<> EditorController::openDocumentFile(QString path)
{
    const QPointer<EditorController> self(this);
    QCoro::Task<bool> allowed = _mayOpenLocalDocument();
    const bool open = co_await allowed;
    if (!self || !open)
        co_return;
    if (isRemoteEdition())
        _sendDocumentToHost(path);
    else
        _openDocument(std::nullopt, path);
}

void EditorController::_sendDocumentToHost(const QString &path)
{
    Json payload;
    if (!_guardLoad([&] { payload = FileHelper::readFileToPayload(path); }))
        return;
    RemoteManagerService &remote = _remoteManager();
    auto *wait = new HostAnswerWait(remote, [&remote] { remote.clientRemoveRemoteSendDocumentListener(); }, this);
    remote.remoteSendDocumentListener = [wait = QPointer<HostAnswerWait>(wait)](std::optional<QString> error) {
        if (!wait || !wait->finish())
            return;
        if (error)
            MiscHelper::showSnackbar(*error, MiscHelperSnackbarTypes::error);
        else
            MiscHelper::showSnackbar(
                AppTranslations::tr(QStringLiteral("documentSendLocalDocumentToHostSuccessMessage")),
                MiscHelperSnackbarTypes::info);
    };
    if (const RemoteError error = remote.clientRemoteSendDocumentRequest(payload)) {
        wait->finish();
        MiscHelper::showSnackbar(*error, MiscHelperSnackbarTypes::error);
    }
}

QCoro::Task<> EditorController::openHostDocument()
{
    if (!_isHostConnected())
        co_return;
    const QPointer<EditorController> self(this);
    QCoro::Task<bool> confirmation = _confirmDiscard(QStringLiteral("editorConfirmOpenDocumentFromDirty"));
    const bool discard = co_await confirmation;
    if (!self || !discard)
        co_return;
    RemoteManagerService &remote = _remoteManager();
    auto *wait = new HostAnswerWait(remote, [&remote] { remote.clientRemoveDocumentListener(); }, this);
    remote.documentListener = [self, wait = QPointer<HostAnswerWait>(wait)](std::optional<QString> json, int) {
        if (!wait || !wait->finish() || !self)
            return;
        if (!json)
            showError(QStringLiteral("editorErrorHostDocumentNotOpened"));
        else
            self->_openDocument(*json, std::nullopt);
    };
    if (const RemoteError error = remote.clientSendDocumentRequest()) {
        wait->finish();
        MiscHelper::showSnackbar(*error, MiscHelperSnackbarTypes::error);
    }
}

QCoro::Task<> EditorController::startPrompterOnHost()
{
    if (!_isHostConnected())
        co_return;
    RemoteManagerService &remote = _remoteManager();
    const QPointer<EditorController> self(this);
    auto *wait = new HostAnswerWait(remote, [&remote] { remote.clientRemoveDocumentListener(); }, this);
    remote.documentListener = [self, wait = QPointer<HostAnswerWait>(wait)](std::optional<QString> json,
                                                                          int editorCursorOffset) {
        if (!wait || !wait->finish() || !self)
            return;
        // The prompter opens over nothing else, once the closed overlays are gone.
        MiscHelper::closeDialogs();
        if (!json) {
            showError(QStringLiteral("editorErrorHostDocumentNotOpened"));
            return;
        }
        QTimer::singleShot(hostPrompterDelay, self, [self, json = *json, editorCursorOffset] {
            self->_startPrompterOnHost(json, editorCursorOffset);
        });
    };
    if (const RemoteError error = remote.clientSendDocumentRequest()) {
        wait->finish();
        MiscHelper::showSnackbar(*error, MiscHelperSnackbarTypes::error);
    }
    co_return;
}

void EditorController::_startPrompterOnHost(const QString &json, int editorCursorOffset)
{
    std::unique_ptr<UniversalDocument> document;
    if (!_guardLoad([&] {
            const QByteArray text = json.toUtf8();
            // The host's own chain is kept: unless overridden, this device shows what the host shows.
            document = std::make_unique<UniversalDocument>(
                UniversalDocument::fromJsonText(std::string_view(text.constData(), size_t(text.size()))));
        }))
        return;
    const AppSettings &settings = globalController().appSettings;
    for (int i = 0; i < document->scriptCount(); ++i) {
        Properties &properties = *document->script(i).properties();
        if (settings.overridePrompterDisplay == true)
            properties.setSectionPrompterDisplayValues(*settings.properties);
        if (settings.overridePrompterControl == true) {
            properties.setPrompterInitialSpeedIndex(settings.properties->prompterInitialSpeedIndex().value);
            properties.setPrompterInitialScrollPaused(settings.properties->prompterInitialScrollPaused().value);
        }
    }
    // Connected to the host, the prompter opens in the controller role.
    startPrompter(document.get(), editorCursorOffset);
}

QCoro::Task<std::optional<QString>> EditorController::openDocumentFromRemote(Json payload)
{
    const QString failed = AppTranslations::tr(QStringLiteral("documentSendLocalDocumentToHostFailedMessage"));
    const QPointer<EditorController> self(this);
    QCoro::Task<bool> confirmation = _confirmDiscard(QStringLiteral("editorConfirmOpenDocumentFromDirty"));
    const bool discard = co_await confirmation;
    if (!self || !discard)
        co_return failed;
    const std::optional<QString> remotePath =
        payload.contains("path") && payload.at("path").is_string()
            ? std::optional<QString>(fromStd(payload.at("path").get<std::string>()))
            : std::nullopt;
    QCoro::Task<QString> writing = FileHelper::writeFileFromPayload(std::move(payload), true);
    const QString cachePath = co_await writing;
    if (!self || !_openDocument(std::nullopt, cachePath, remotePath))
        co_return failed;
    // A host left on another screen shows the document it was sent, once the editor is rebuilt.
    QTimer::singleShot(showEditorDelay, this, [] {
        NavigationPort &navigation = NavigationPort::instance();
        if (navigation.currentRoute() != AppRoutes::editor)
            navigation.offNamed(AppRoutes::editor);
    });
    co_return std::nullopt;
}

bool EditorController::_isHostConnected()
{
    auto &registry = ControllerRegistry::instance();
    if (registry.isRegistered<RemoteManagerService>() && registry.find<RemoteManagerService>().clientConnected())
        return true;
    showError(QStringLiteral("editorErrorHostDocumentNotConnected"));
    return false;
}

RemoteManagerService &EditorController::_remoteManager() const
{
    return ControllerRegistry::instance().find<RemoteManagerService>();
}

void EditorController::_sendSavedDocumentBack()
{
    // Only the cache file itself goes back: it has the controller's name and the format the
    // controller sent. An imported file (the cache holds the RTF, TXT or Word original) is never
    // written over, and a Save As to another name is a copy of the presenter's own.
    if (!_remotePath || !_remoteCachePath || _activeDocumentPath != _remoteCachePath)
        return;
    auto &registry = ControllerRegistry::instance();
    if (!registry.isRegistered<RemoteManagerService>())
        return;
    try {
        Json payload = FileHelper::readFileToPayload(*_activeDocumentPath);
        payload["path"] = toStd(*_remotePath);
        registry.find<RemoteManagerService>().serverSaveRemoteRemoteDocumentRequest(payload);
    } catch (const std::exception &error) {
        if (GlobalController::isLoggerReady())
            GlobalController::appLogger().e(QStringLiteral("EditorController _sendSavedDocumentBack: ")
                                            + QString::fromUtf8(error.what()));
    }
}

QCoro::Task<> EditorController::loadDemoDocument(bool templateOnly)
{
    const QPointer<EditorController> self(this);
    QCoro::Task<bool> confirmation = _confirmDiscard(QStringLiteral("editorConfirmOpenDocumentFromDirty"));
    const bool discard = co_await confirmation;
    if (!self || !discard)
        co_return;
    QString content;
    const bool read = _guardLoad([&] {
        content = templateOnly ? MiscHelper::decryptString(GlobalController::demoDocumentTemplate())
                               : globalController().getDemoDocument();
    });
    if (read)
        _openDocument(content, std::nullopt);
}

void EditorController::launchEaster()
{
    AsyncHelper::detach(_launchEaster());
}

QCoro::Task<> EditorController::_launchEaster()
{
    // It replaces the open document like any other opening, so it asks the same question.
    const QPointer<EditorController> self(this);
    QCoro::Task<bool> confirmation = _confirmDiscard(QStringLiteral("editorConfirmOpenDocumentFromDirty"));
    const bool discard = co_await confirmation;
    if (!self || !discard)
        co_return;
    QString content;
    const bool opened = _guardLoad([&] { content = MiscHelper::decryptString(GlobalController::easterDocumentTemplate()); })
                        && _openDocument(content, std::nullopt);
    if (!opened)
        co_return;
    QTimer::singleShot(easterPrompterDelay, this, [this] { startPrompter(_activeDocument.get()); });
}

QCoro::Task<> EditorController::closeDocument()
{
    const QPointer<EditorController> self(this);
    QCoro::Task<bool> confirmation = _confirmDiscard(QStringLiteral("editorConfirmCloseDocumentFromDirty"));
    const bool discard = co_await confirmation;
    if (!self || !discard)
        co_return;
    _activate(nullptr, std::nullopt, std::nullopt, std::nullopt);
}

QCoro::Task<bool> EditorController::confirmQuit()
{
    const QPointer<EditorController> self(this);
    if (!activeDocumentDirty()) {
        recoveryStore().discard();
        co_return true;
    }
    const QString save = QStringLiteral("save");
    const QString discard = QStringLiteral("discard");
    CustomDialogRequest request;
    request.content = DialogContent::plain(AppTranslations::tr(QStringLiteral("editorConfirmQuitFromDirty")));
    request.textConfirm = AppTranslations::tr(QStringLiteral("editorQuitSave"));
    request.textCancel = AppTranslations::tr(QStringLiteral("editorQuitCancel"));
    request.onConfirm = [save](const DialogClose &close) { close(QVariant(save)); };
    request.customActions.append({AppTranslations::tr(QStringLiteral("editorQuitDontSave")),
                                  [discard](const DialogClose &close) { close(QVariant(discard)); }});
    QCoro::Task<DialogResult> dialog = MiscHelper::showCustomDialog(std::move(request));
    const DialogResult answer = co_await dialog;
    if (!self)
        co_return false;
    if (answer && answer->toString() == discard) {
        recoveryStore().discard();
        co_return true;
    }
    if (!answer || answer->toString() != save)
        co_return false;
    // A cancelled save dialog or a failed write keeps the program running.
    QCoro::Task<> saving = saveDocument();
    co_await saving;
    co_return self && !activeDocumentDirty();
}

// ---------------------------------------------------------------------------------------
// Recovery copies

RecoveryStore &EditorController::recoveryStore()
{
    if (!_recoveryStore) {
        setRecoveryStore(std::make_unique<RecoveryStore>(
            QDir(GlobalController::documentsDirectory()).filePath(QStringLiteral("recovery"))));
    }
    return *_recoveryStore;
}

void EditorController::setRecoveryStore(std::unique_ptr<RecoveryStore> store)
{
    _recoveryStore = std::move(store);
    _recoveryStore->setSnapshot([this]() -> std::optional<Json> {
        if (!_activeDocument || !activeDocumentDirty())
            return std::nullopt;
        return _activeDocument->toJson();
    });
    _recoveryStore->setDocumentPath(_activeDocumentPath);
}

QCoro::Task<> EditorController::offerRecovery()
{
    const QPointer<EditorController> self(this);
    // Unsaved changes of this run come first.
    if (activeDocumentDirty())
        co_return;
    const QList<RecoveryStore::Copy> copies = recoveryStore().leftovers();
    for (const RecoveryStore::Copy &copy : copies) {
        const QString question =
            copy.documentPath ? AppTranslations::tr(QStringLiteral("editorRecoveryConfirm"),
                                                    QStringList(FileHelper::getFilePathAndName(*copy.documentPath).second))
                              : AppTranslations::tr(QStringLiteral("editorRecoveryConfirmUntitled"));
        QCoro::Task<std::optional<bool>> confirmation = MiscHelper::showConfirmDialog(question);
        const std::optional<bool> answer = co_await confirmation;
        if (!self || activeDocumentDirty())
            co_return;
        // A copy that cannot be opened is of no use either.
        if (answer != true || !_openDocument(copy.document, std::nullopt)) {
            RecoveryStore::remove(copy);
            continue;
        }
        _activeDocumentPath = copy.documentPath;
        recoveryStore().adopt(copy, copy.documentPath);
        _documentDirty = true;
        update();
        co_return;
    }
}

// ---------------------------------------------------------------------------------------
// Saving and exporting

QCoro::Task<> EditorController::saveDocument()
{
    if (!_activeDocument) {
        showError(QStringLiteral("editorErrorDocumentNotOpened"));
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

QCoro::Task<> EditorController::saveAsDocument(std::optional<QString> redirectFromSaveWithFile)
{
    const QPointer<EditorController> self(this);
    if (!_activeDocument) {
        showError(QStringLiteral("editorErrorDocumentNotOpened"));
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

QCoro::Task<> EditorController::exportDocument(QString extension)
{
    const QPointer<EditorController> self(this);
    if (!_activeDocument) {
        showError(QStringLiteral("editorErrorDocumentNotOpened"));
        co_return;
    }
    if (!_activeDocument->activeScriptIndexInRange()) {
        showError(QStringLiteral("editorDoesNotHaveScriptsText"));
        co_return;
    }
    QCoro::Task<std::optional<QString>> picker = _savePickFile(extension, std::nullopt);
    const std::optional<QString> path = co_await picker;
    if (!self || !path)
        co_return;
    QCoro::Task<> save = _saveDocument(*path);
    co_await save;
    if (self)
        _lastExportName = QFileInfo(FileHelper::getFilePathAndName(*path).second).completeBaseName();
}

QCoro::Task<std::optional<QString>> EditorController::_savePickFile(std::optional<QString> exportExtension,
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

QCoro::Task<> EditorController::_saveDocument(QString path, bool native)
{
    std::optional<QString> text;
    std::optional<QByteArray> bytes;
    std::function<void()> afterSave;
    // Whatever fails before the write is reported as the write's own failures are, so that a
    // save never ends silently and the quit question can always be answered again.
    try {
        if (!_activeDocument)
            throw std::runtime_error("Unexpected: no document to save");
        const QString extension = extensionOf(path);
        if (native || extension == QLatin1String("kvud")) {
            text = dumpJsonQ(_activeDocument->toJson());
            const QPointer<EditorController> self(this);
            UniversalDocument *saved = _activeDocument.get();
            // Only a written file makes the document clean, and only the document that was written.
            afterSave = [self, saved, path] {
                if (!self || self->_activeDocument.get() != saved)
                    return;
                self->_resetActiveDocument(self->_remoteCachePath, nullptr, path, self->_remotePath, true);
                self->update();
                self->_sendSavedDocumentBack();
            };
        } else if (ScriptConverter::isConvertedExtension(extension)) {
            const std::optional<int> active = _activeDocument->activeScriptIndexInRange();
            if (!active)
                throw std::runtime_error("Unexpected: the document has no active script to export");
            bytes = ScriptConverter::exportScript(_activeDocument->script(*active), extension);
        } else {
            throw std::runtime_error("Unexpected pathExtension: " + extension.toStdString());
        }
    } catch (const std::exception &error) {
        if (GlobalController::isLoggerReady())
            GlobalController::appLogger().e(QStringLiteral("EditorController _saveDocument: ")
                                            + QString::fromUtf8(error.what()));
        showError(QStringLiteral("fileDialogErrorSave"));
        co_return;
    }
    QCoro::Task<> save = FileHelper::saveFile(path, text, bytes, std::nullopt, afterSave);
    co_await save;
}

// ---------------------------------------------------------------------------------------
// Scripts and tabs

void EditorController::_adjustTabController(int initialIndex)
{
    _disposeTabController();
    if (!_activeDocument)
        return;
    _scriptTabController = new ScriptTabController(_activeDocument->scriptCount(), initialIndex, this);
    connect(_scriptTabController, &ScriptTabController::indexChanged, this, &EditorController::_tabControllerListener);
}

void EditorController::_disposeTabController()
{
    if (!_scriptTabController)
        return;
    logDebug(QStringLiteral("EditorController _disposeTabController"));
    // Match offsets belong to the script they were found in.
    formFindReplaceReset();
    _scriptEditors.clear();
    disconnect(_scriptTabController, nullptr, this, nullptr);
    // The tab bar may be inside one of its signals.
    _scriptTabController->deleteLater();
    _scriptTabController = nullptr;
}

void EditorController::_tabControllerListener(int index)
{
    if (_activeDocument)
        _activeDocument->setActiveScriptIndex(index);
    formFindReplaceReset();
}

QCoro::Task<> EditorController::addScript()
{
    const QPointer<EditorController> self(this);
    UniversalDocument *document = _activeDocument.get();
    if (!document) {
        showError(QStringLiteral("editorErrorDocumentNotOpened"));
        co_return;
    }
    QString name;
    if (document->scriptCount() > 0) {
        QCoro::Task<std::optional<QString>> input = MiscHelper::showInputDialog(
            document->generateScriptName(), AppTranslations::tr(QStringLiteral("dialogAddScriptTitle")));
        const std::optional<QString> answer = co_await input;
        if (!self || !answer || self->_activeDocument.get() != document)
            co_return;
        name = *answer; // empty: the generated name
    }
    const UniversalScript &script = document->addScript(std::nullopt, name);
    _watchScript(script);
    _scriptDirtyFlags.insert(script.id(), false);
    if (!document->activeScriptIndexInRange())
        document->setActiveScriptIndex(0);
    _adjustTabController(int(*document->activeScriptIndex()));
    _markDocumentDirty();
    update();
    // Once the new tab is drawn, move to it; its selection makes the new script active.
    QTimer::singleShot(tabAnimationDelay, this, [this] {
        if (_scriptTabController)
            _scriptTabController->animateTo(_scriptTabController->length() - 1);
    });
}

QCoro::Task<> EditorController::renameScript()
{
    const QPointer<EditorController> self(this);
    UniversalDocument *document = _activeDocument.get();
    const std::optional<int> index = document ? document->activeScriptIndexInRange() : std::nullopt;
    if (!index)
        co_return;
    const QString id = document->script(*index).id();
    QCoro::Task<std::optional<QString>> input = MiscHelper::showInputDialog(
        document->script(*index).name(), AppTranslations::tr(QStringLiteral("dialogAddScriptTitle")));
    const std::optional<QString> answer = co_await input;
    if (!self || !answer || self->_activeDocument.get() != document || *index >= document->scriptCount()
        || document->script(*index).id() != id)
        co_return;
    document->script(*index).setName(answer->isEmpty() ? document->generateScriptName() : *answer);
    _markDocumentDirty();
    update();
}

QCoro::Task<> EditorController::removeScript()
{
    const QPointer<EditorController> self(this);
    UniversalDocument *document = _activeDocument.get();
    const std::optional<int> active = document ? document->activeScriptIndexInRange() : std::nullopt;
    if (!active)
        co_return;
    QCoro::Task<std::optional<bool>> confirmation = MiscHelper::showConfirmDialog(
        AppTranslations::tr(QStringLiteral("dialogRemoveScriptTitle"), QStringList(document->script(*active).name())));
    const std::optional<bool> confirmed = co_await confirmation;
    if (!self || confirmed != true || self->_activeDocument.get() != document || !_scriptTabController)
        co_return;
    if (document->scriptCount() < 2) {
        _removeScript(0);
        co_return;
    }
    // Move off the tab first, then remove it once the move has been drawn.
    const int index = _scriptTabController->index();
    const QString id = document->script(index).id();
    _scriptTabController->animateTo(index == _scriptTabController->length() - 1 ? index - 1 : index + 1);
    co_await QCoro::sleepFor(tabAnimationDelay);
    if (!self || self->_activeDocument.get() != document || index >= document->scriptCount()
        || document->script(index).id() != id)
        co_return;
    _removeScript(index);
}

void EditorController::_removeScript(int index)
{
    _scriptDirtyFlags.remove(_activeDocument->script(index).id());
    _activeDocument->removeScript(index);
    if (_activeDocument->scriptCount() == 0) {
        _adjustTabController(0);
        _activeDocument->setActiveScriptIndex(std::nullopt);
    } else {
        if (index == _activeDocument->scriptCount())
            --index;
        _adjustTabController(index);
        _activeDocument->setActiveScriptIndex(index);
    }
    _markDocumentDirty();
    update();
}

void EditorController::handlePropertiesChanged(const QString &key)
{
    static const QStringList editorDisplayKeys{QStringLiteral("editorFontName"), QStringLiteral("editorFontSize"),
                                               QStringLiteral("editorDefaultTextColor"),
                                               QStringLiteral("editorBackgroundColor")};
    _markDocumentDirty();
    if (editorDisplayKeys.contains(key))
        update();
    else
        update({widgetIdActiveDocumentDirty});
}

// ---------------------------------------------------------------------------------------
// Editors and the prompter

void EditorController::registerEditorDocumentController(int scriptIndex, RichTextController *controller)
{
    logDebug(QStringLiteral("EditorController registerEditorDocumentController: scriptIndex=")
             + QString::number(scriptIndex));
    _scriptEditors.insert(scriptIndex, controller);
}

RichTextController &EditorController::getRichTextController(int scriptIndex) const
{
    const QPointer<RichTextController> controller = _scriptEditors.value(scriptIndex);
    if (!controller)
        throw std::runtime_error("Unexpected: no editor registered for script index " + std::to_string(scriptIndex));
    return *controller;
}

void EditorController::startPrompter(const UniversalDocument *document, std::optional<int> offset)
{
    if (!document) {
        showError(QStringLiteral("editorErrorDocumentNotOpened"));
        return;
    }
    const std::optional<int> scriptIndex = document->activeScriptIndexInRange();
    if (!scriptIndex) {
        showError(QStringLiteral("editorStartPrompterErrorNoScript"));
        return;
    }
    const AppSettings &settings = globalController().appSettings;
    int cursorOffset = -1;
    if (settings.syncEditorCursorWithPrompter == true) {
        // A script whose editor was never shown has its cursor at the start.
        const QPointer<RichTextController> editor = _scriptEditors.value(*scriptIndex);
        cursorOffset = offset.value_or(editor ? editor->baseOffset() : 0);
    }
    logDebug(QStringLiteral("EditorController startPrompter: scriptIndex=") + QString::number(*scriptIndex)
             + QStringLiteral(", offset=") + QString::number(cursorOffset));
    PrompterController::navigate(cursorOffset, QString::fromUtf8(enumName(settings.fullScreenMode)), false,
                                 dumpJsonQ(document->toJson()));
}

void EditorController::syncFromPrompter(int scriptIndex, int offset)
{
    QTimer::singleShot(syncTabDelay, this, [this, scriptIndex, offset] {
        if (_scriptTabController)
            _scriptTabController->animateTo(scriptIndex);
        // The script's editor registers once its page has been drawn.
        QTimer::singleShot(syncCursorDelay, this, [this, scriptIndex, offset] {
            logDebug(QStringLiteral("EditorController syncFromPrompter: scriptIndex=") + QString::number(scriptIndex)
                     + QStringLiteral(", offset=") + QString::number(offset));
            const QPointer<RichTextController> editor = _scriptEditors.value(scriptIndex);
            if (!editor)
                return;
            editor->moveCursorToPosition(offset);
            editor->requestFocus();
        });
    });
}

// ---------------------------------------------------------------------------------------
// Find and replace

QTextDocument *EditorController::_activeScriptText() const
{
    const std::optional<int> active = _activeDocument ? _activeDocument->activeScriptIndexInRange() : std::nullopt;
    return active ? _activeDocument->script(*active).document() : nullptr;
}

void EditorController::_search()
{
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

void EditorController::_refreshFindResults()
{
    if (_findResultsStale || _findDocument != _activeScriptText())
        _search();
}

void EditorController::formFindReplaceFindText(const QString &text, int index)
{
    int step = 0;
    if (text == _findText) {
        _refreshFindResults();
        step = index + 1 >= 0 && index + 1 < _findResults.size() ? index + 1 : 0;
    } else {
        _findText = text;
        _search();
    }
    if (!_findResults.isEmpty())
        formFindReplaceHighlightText(step);
    Q_EMIT findPerformedChanged(true, int(_findResults.size()), step);
}

void EditorController::formFindReplaceCycleResults(int index, bool forward)
{
    _refreshFindResults();
    const int count = int(_findResults.size());
    int step = 0;
    if (count > 0) {
        step = forward ? index + 1 : index - 1;
        if (step >= count || step < -1)
            step = 0;
        else if (step == -1)
            step = count - 1;
        formFindReplaceHighlightText(step);
    }
    Q_EMIT findPerformedChanged(true, count, step);
}

void EditorController::formFindReplaceHighlightText(int index)
{
    if (index < 0 || index >= _findResults.size())
        return;
    const int offset = _findResults.at(index);
    const int length = int(_findText.size());
    const std::optional<int> active = _activeDocument ? _activeDocument->activeScriptIndexInRange() : std::nullopt;
    const QPointer<RichTextController> editor = active ? _scriptEditors.value(*active) : nullptr;
    if (editor)
        editor->updateSelection(offset, offset + length);
    Q_EMIT findMatchHighlighted(offset, length);
}

void EditorController::formFindReplaceReplaceText(const QString &replacement, int index)
{
    if (_findText.isEmpty())
        return;
    // After an edit the index counts the matches of the text as it is now.
    _refreshFindResults();
    if (_findDocument && index >= 0 && index < _findResults.size())
        TextSearchHelper::replaceAt(*_findDocument, _findResults.at(index), int(_findText.size()), replacement);
    _findFromStart();
}

void EditorController::formFindReplaceReplaceAllText(const QString &replacement)
{
    if (_findText.isEmpty())
        return;
    // One search bounds the work: matches the replacements bring are not replaced again.
    _search();
    if (_findDocument)
        TextSearchHelper::replaceAll(*_findDocument, _findResults, int(_findText.size()), replacement);
    _findFromStart();
}

void EditorController::_findFromStart()
{
    const QString text = _findText;
    formFindReplaceReset();
    formFindReplaceFindText(text, 0);
}

void EditorController::formFindReplaceReset()
{
    disconnect(_findDocumentWatch);
    _findDocument = nullptr;
    _findText.clear();
    _findResults.clear();
    _findResultsStale = false;
    Q_EMIT findPerformedChanged(false, 0, 0);
}

} // namespace kestrova
