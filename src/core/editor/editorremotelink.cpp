/*
 * Carries documents between a controller device and a host over RemoteManagerService. On the
 * controller side a request is paired with a listener and a HostAnswerWait: the listener is set
 * before the request is sent, and an answer counts only if finish() accepts it. On the host side a
 * received payload is written to a cache file and opened together with the controller's own path,
 * and that pair later lets sendSavedDocumentBack() return the saved file. Dialogs and file writes
 * are awaited, so the code checks that this object still exists before it goes on.
 */
#include "editor/editorremotelink.h"

#include "app/approutes.h"
#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "app/navigationport.h"
#include "document/universaldocument.h"
#include "editor/editorcontroller.h"
#include "editor/editordocumentfiles.h"
#include "editor/hostanswerwait.h"
#include "files/filehelper.h"
#include "files/remotedocumentcache.h"
#include "i18n/apptranslations.h"
#include "misc/mischelper.h"
#include "remote/remotemanagerservice.h"

#include <QDir>
#include <QPointer>
#include <QTimer>

namespace kestrova {

EditorRemoteLink::EditorRemoteLink(EditorController &editor)
    : _editor(editor)
{
}

QString EditorRemoteLink::cacheRemoteDirectory()
{
    // Looked up once and kept for the life of this object.
    if (!_cacheRemoteDirectory)
        _cacheRemoteDirectory = FileHelper::getCacheRemoteDirectory();
    return *_cacheRemoteDirectory;
}

bool EditorRemoteLink::isDocumentOpenedFromRemote(const std::optional<QString> &path)
{
    if (!path || FileHelper::isSafPath(*path))
        return false;
    // The closing slash keeps sibling directories out: with the cache at /c/remote,
    // /c/remote2/a.txt does not match. Cleaning both paths resolves "..", so /c/remote/../a.txt
    // becomes /c/a.txt and does not match either.
    const QString directory = QDir::cleanPath(cacheRemoteDirectory()) + u'/';
    return QDir::cleanPath(*path).startsWith(directory);
}

// Not a silent test: it shows the error itself, so callers just return on false.
bool EditorRemoteLink::isHostConnected()
{
    auto &registry = ControllerRegistry::instance();
    if (registry.isRegistered<RemoteManagerService>() && registry.find<RemoteManagerService>().clientConnected())
        return true;
    EditorController::_showError(QStringLiteral("editorErrorHostDocumentNotConnected"));
    return false;
}

RemoteManagerService &EditorRemoteLink::_remoteManager() const
{
    return ControllerRegistry::instance().find<RemoteManagerService>();
}

// ---------------------------------------------------------------------------------------
// On a controller device
//
// Every awaited call is first made into a named task: GCC 12 mishandles temporaries inside a
// co_await expression.

void EditorRemoteLink::sendDocumentToHost(const QString &path)
{
    Json payload;
    // An unreadable file is reported by guardLoad, and nothing is sent.
    if (!EditorDocumentFiles::guardLoad([&] { payload = FileHelper::readFileToPayload(path); }))
        return;
    RemoteManagerService &remote = _remoteManager();
    auto *wait = new HostAnswerWait(remote, [&remote] { remote.clientRemoveRemoteSendDocumentListener(); }, this);
    // Holds the wait through a QPointer because the listener may outlive it. An answer that comes
    // after the wait is gone or finished is dropped. No error text means the host took the
    // document.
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
    // A request that fails at once ends its wait here, so the error is shown once and a later
    // answer is ignored.
    if (const RemoteError error = remote.clientRemoteSendDocumentRequest(payload)) {
        wait->finish();
        MiscHelper::showSnackbar(*error, MiscHelperSnackbarTypes::error);
    }
}

QCoro::Task<> EditorRemoteLink::openHostDocument()
{
    if (!isHostConnected())
        co_return;
    const QPointer<EditorRemoteLink> self(this);
    // Asked before the request goes out, so a refusal costs no transfer and the answer can be
    // opened without another question.
    QCoro::Task<bool> confirmation =
        _editor._files->confirmDiscard(QStringLiteral("editorConfirmOpenDocumentFromDirty"));
    const bool discard = co_await confirmation;
    if (!self || !discard)
        co_return;
    RemoteManagerService &remote = _remoteManager();
    auto *wait = new HostAnswerWait(remote, [&remote] { remote.clientRemoveDocumentListener(); }, this);
    // The document is opened as content without a path, so it is not tied to any file on this
    // device. The cursor offset matters only to the prompter and is ignored here.
    remote.documentListener = [self, wait = QPointer<HostAnswerWait>(wait)](std::optional<QString> json, int) {
        if (!wait || !wait->finish() || !self)
            return;
        if (!json)
            EditorController::_showError(QStringLiteral("editorErrorHostDocumentNotOpened"));
        else
            self->_editor._files->open(*json, std::nullopt);
    };
    if (const RemoteError error = remote.clientSendDocumentRequest()) {
        wait->finish();
        MiscHelper::showSnackbar(*error, MiscHelperSnackbarTypes::error);
    }
}

// Fetches the host's document as openHostDocument() does, but asks nothing about unsaved changes,
// because the JSON goes into a separate document and not through open(). Both methods set the same
// documentListener, so the later call replaces the listener of the earlier one.
QCoro::Task<> EditorRemoteLink::startPrompterOnHost()
{
    if (!isHostConnected())
        co_return;
    RemoteManagerService &remote = _remoteManager();
    const QPointer<EditorRemoteLink> self(this);
    auto *wait = new HostAnswerWait(remote, [&remote] { remote.clientRemoveDocumentListener(); }, this);
    remote.documentListener = [self, wait = QPointer<HostAnswerWait>(wait)](std::optional<QString> json,
                                                                          int editorCursorOffset) {
        if (!wait || !wait->finish() || !self)
            return;
        // The prompter opens over nothing else, once the closed overlays are gone.
        MiscHelper::closeDialogs();
        if (!json) {
            EditorController::_showError(QStringLiteral("editorErrorHostDocumentNotOpened"));
            return;
        }
        // The text is copied into the lambda because the listener's argument is gone when the
        // timer fires. With self as the context object, the timer does nothing once this object is
        // destroyed.
        QTimer::singleShot(EditorController::hostPrompterDelay, self, [self, json = *json, editorCursorOffset] {
            self->_startPrompterOnHost(json, editorCursorOffset);
        });
    };
    if (const RemoteError error = remote.clientSendDocumentRequest()) {
        wait->finish();
        MiscHelper::showSnackbar(*error, MiscHelperSnackbarTypes::error);
    }
    co_return;
}

void EditorRemoteLink::_startPrompterOnHost(const QString &json, int editorCursorOffset)
{
    std::unique_ptr<UniversalDocument> document;
    if (!EditorDocumentFiles::guardLoad([&] {
            // Needs a name: the string_view below points into these bytes, and a temporary would
            // leave it dangling while the JSON is parsed.
            const QByteArray text = json.toUtf8();
            // The host's own chain is kept: unless overridden, this device shows what the host shows.
            document = std::make_unique<UniversalDocument>(
                UniversalDocument::fromJsonText(std::string_view(text.constData(), size_t(text.size()))));
        }))
        return;
    const AppSettings &settings = _editor.globalController().appSettings;
    // The overrides go onto each script, so switching scripts in the prompter does not bring back
    // the host's values.
    for (int i = 0; i < document->scriptCount(); ++i) {
        Properties &properties = *document->script(i).properties();
        if (settings.overridePrompterDisplay == true)
            properties.setSectionPrompterDisplayValues(*settings.properties);
        // Of the control settings only the initial speed and the initial pause come from this
        // device; the others stay as the host set them.
        if (settings.overridePrompterControl == true) {
            properties.setPrompterInitialSpeedIndex(settings.properties->prompterInitialSpeedIndex().value);
            properties.setPrompterInitialScrollPaused(settings.properties->prompterInitialScrollPaused().value);
        }
    }
    // Connected to the host, the prompter opens in the controller role.
    _editor.startPrompter(document.get(), editorCursorOffset);
}

// ---------------------------------------------------------------------------------------
// On a host

QCoro::Task<std::optional<QString>> EditorRemoteLink::openDocumentFromRemote(Json payload)
{
    // The result is an error text for the controller, and nullopt means success. A refusal by the
    // user at the host gives this same message.
    const QString failed = AppTranslations::tr(QStringLiteral("documentSendLocalDocumentToHostFailedMessage"));
    const QPointer<EditorRemoteLink> self(this);
    QCoro::Task<bool> confirmation =
        _editor._files->confirmDiscard(QStringLiteral("editorConfirmOpenDocumentFromDirty"));
    const bool discard = co_await confirmation;
    if (!self || !discard)
        co_return failed;
    // Read before the payload is moved into the write below. A missing path, or one that is not a
    // string, leaves the document without a way back to the controller.
    const std::optional<QString> remotePath =
        payload.contains("path") && payload.at("path").is_string()
            ? std::optional<QString>(fromStd(payload.at("path").get<std::string>()))
            : std::nullopt;
    QCoro::Task<QString> writing = FileHelper::writeFileFromPayload(std::move(payload), true);
    const QString cachePath = co_await writing;
    // The cache file already exists at this point, so when the editor is gone or the file does not
    // open, it is removed again instead of being left behind.
    if (!self || !_editor._files->open(std::nullopt, cachePath, remotePath)) {
        RemoteDocumentCache::discard(cachePath);
        co_return failed;
    }
    // A host left on another screen shows the document it was sent, once the editor is rebuilt.
    QTimer::singleShot(EditorController::showEditorDelay, this, [] {
        NavigationPort &navigation = NavigationPort::instance();
        if (navigation.currentRoute() != AppRoutes::editor)
            navigation.offNamed(AppRoutes::editor);
    });
    co_return std::nullopt;
}

void EditorRemoteLink::sendSavedDocumentBack()
{
    // Only the cache file itself goes back: it has the controller's name and the format the
    // controller sent. An imported file (the cache holds the RTF, TXT or Word original) is never
    // written over, and a Save As to another name is a copy of the presenter's own.
    const std::optional<QString> &remotePath = _editor.remotePath();
    const std::optional<QString> &cachePath = _editor.remoteCachePath();
    // A document opened locally has no remote path and stops here, as does one whose active path
    // has moved away from the cache file.
    if (!remotePath || !cachePath || _editor.activeDocumentPath() != cachePath)
        return;
    auto &registry = ControllerRegistry::instance();
    if (!registry.isRegistered<RemoteManagerService>())
        return;
    try {
        Json payload = FileHelper::readFileToPayload(*cachePath);
        // Replaces the path with the one the controller sent, since the file was read from this
        // device's cache and the controller needs its own location.
        payload["path"] = toStd(*remotePath);
        registry.find<RemoteManagerService>().serverSaveRemoteRemoteDocumentRequest(payload);
    } catch (const std::exception &error) {
        // A failure to read or send is only logged: nothing is shown to the user and nothing is
        // thrown to the caller.
        EditorController::_logError(QStringLiteral("EditorController _sendSavedDocumentBack: ")
                                    + QString::fromUtf8(error.what()));
    }
}

} // namespace kestrova
