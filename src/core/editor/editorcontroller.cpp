/*
 * Presents the whole editor as one object while five role objects do the work. The constructor
 * builds the roles with a reference back to this object, and they call one another through it.
 * Nearly every method hands its arguments to one role and returns that role's result or task
 * unchanged, so behaviour is changed in the role. What is decided here is small: logging only once
 * a logger exists, turning a missing script editor into an exception, forgetting the search when
 * an editor gains focus, and passing the prompter's closing position on to the scripts.
 */
#include "editor/editorcontroller.h"

#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "editor/editordocumentfiles.h"
#include "editor/editorfindreplace.h"
#include "editor/editorrecovery.h"
#include "editor/editorremotelink.h"
#include "editor/editorscripts.h"
#include "editor/recoverystore.h"
#include "i18n/apptranslations.h"
#include "misc/mischelper.h"
#include "prompter/promptercontroller.h"

#include <QPointer>

#include <stdexcept>

namespace kestrova {

// Members are initialised in the order the header declares them, whatever the order written here.
// Each role receives a reference to an editor that is still being built, so a role's constructor
// may store it but must not reach through it to a role declared later.
EditorController::EditorController(QObject *parent)
    : BaseController(parent),
      _recovery(std::make_unique<EditorRecovery>(*this)),
      _findReplace(std::make_unique<EditorFindReplace>(*this)),
      _scripts(std::make_unique<EditorScripts>(*this)),
      _files(std::make_unique<EditorDocumentFiles>(*this)),
      _remoteLink(std::make_unique<EditorRemoteLink>(*this))
{
    // Signal to signal: the find role's results are re-emitted as the editor's own, so the form
    // needs to know only this class.
    connect(_findReplace.get(), &EditorFindReplace::performedChanged, this, &EditorController::findPerformedChanged);
    connect(_findReplace.get(), &EditorFindReplace::matchHighlighted, this, &EditorController::findMatchHighlighted);
    // The prompter keeps this callback in a static slot that may outlive the editor. The QPointer
    // becomes null when the editor is destroyed, and a late call then does nothing.
    PrompterController::setEditorCursorSync([self = QPointer<EditorController>(this)](int scriptIndex, int offset) {
        if (self)
            self->syncFromPrompter(scriptIndex, offset);
    });
}

// Defined here because unique_ptr needs the complete role types to delete them, and the header
// only forward declares them. The roles go in reverse order, the remote link first and the
// recovery last.
EditorController::~EditorController() = default;

void EditorController::_logDebug(const QString &message)
{
    // A message that comes before the logger is ready is dropped, so roles can log at any moment
    // without checking.
    if (GlobalController::isLoggerReady())
        GlobalController::appLogger().d(message);
}

void EditorController::_logError(const QString &message)
{
    if (GlobalController::isLoggerReady())
        GlobalController::appLogger().e(message);
}

// Takes a translation key, not finished text; the lookup happens here, in the language current at
// the time of the call.
void EditorController::_showError(const QString &key)
{
    MiscHelper::showSnackbar(AppTranslations::tr(key), MiscHelperSnackbarTypes::error);
}

// Looked up in the registry on each call, so no reference is kept here.
GlobalController &EditorController::globalController() const
{
    return ControllerRegistry::instance().find<GlobalController>();
}

// ---------------------------------------------------------------------------------------
// Documents and files

UniversalDocument *EditorController::activeDocument() const
{
    return _files->activeDocument();
}

const std::optional<QString> &EditorController::activeDocumentPath() const
{
    return _files->activeDocumentPath();
}

bool EditorController::documentDirty() const
{
    return _files->documentDirty();
}

const QHash<QString, bool> &EditorController::scriptDirtyFlags() const
{
    return _files->scriptDirtyFlags();
}

bool EditorController::activeDocumentDirty() const
{
    return _files->activeDocumentDirty();
}

const QString &EditorController::lastExportName() const
{
    return _files->lastExportName();
}

const std::optional<QString> &EditorController::remotePath() const
{
    return _files->remotePath();
}

const std::optional<QString> &EditorController::remoteCachePath() const
{
    return _files->remoteCachePath();
}

// Not a coroutine itself: it returns the role's task, and the caller awaits that directly. The
// other task methods below do the same.
QCoro::Task<> EditorController::newDocument()
{
    return _files->newDocument();
}

QCoro::Task<> EditorController::openDocument()
{
    return _files->openDocument();
}

// The path is taken by value and moved on, because the role's coroutine needs its own copy to
// survive its waits. A reference could dangle once the caller has returned.
QCoro::Task<> EditorController::openDocumentFile(QString path)
{
    return _files->openDocumentFile(std::move(path));
}

QCoro::Task<> EditorController::loadDemoDocument(bool templateOnly)
{
    return _files->loadDemoDocument(templateOnly);
}

void EditorController::launchEaster()
{
    _files->launchEaster();
}

QCoro::Task<> EditorController::saveDocument()
{
    return _files->saveDocument();
}

QCoro::Task<> EditorController::saveAsDocument(std::optional<QString> redirectFromSaveWithFile)
{
    return _files->saveAsDocument(std::move(redirectFromSaveWithFile));
}

QCoro::Task<> EditorController::exportDocument(QString extension)
{
    return _files->exportDocument(std::move(extension));
}

QCoro::Task<> EditorController::closeDocument()
{
    return _files->closeDocument();
}

QCoro::Task<bool> EditorController::confirmQuit()
{
    return _files->confirmQuit();
}

// An entry for callers outside the file role; that role's own watch on each text document calls
// onScriptTextChanged directly.
void EditorController::onEditorDocumentChanged(const QString &scriptId, bool dirty)
{
    _files->onScriptTextChanged(scriptId, dirty);
}

// ---------------------------------------------------------------------------------------
// The remote link

QString EditorController::cacheRemoteDirectory()
{
    return _remoteLink->cacheRemoteDirectory();
}

// The file role asks this while opening, to decide whether the file is a cached copy that it must
// remember.
bool EditorController::isDocumentOpenedFromRemote(const std::optional<QString> &path)
{
    return _remoteLink->isDocumentOpenedFromRemote(path);
}

QCoro::Task<> EditorController::openHostDocument()
{
    return _remoteLink->openHostDocument();
}

QCoro::Task<std::optional<QString>> EditorController::openDocumentFromRemote(Json payload)
{
    return _remoteLink->openDocumentFromRemote(std::move(payload));
}

QCoro::Task<> EditorController::startPrompterOnHost()
{
    return _remoteLink->startPrompterOnHost();
}

// ---------------------------------------------------------------------------------------
// Recovery copies

RecoveryStore &EditorController::recoveryStore()
{
    return _recovery->store();
}

// Ownership of the store passes to the recovery role.
void EditorController::setRecoveryStore(std::unique_ptr<RecoveryStore> store)
{
    _recovery->setStore(std::move(store));
}

QCoro::Task<> EditorController::offerRecovery()
{
    return _recovery->offerRecovery();
}

// ---------------------------------------------------------------------------------------
// Scripts, their editors and the prompter

ScriptTabController *EditorController::scriptTabController() const
{
    return _scripts->tabController();
}

QCoro::Task<> EditorController::addScript()
{
    return _scripts->addScript();
}

QCoro::Task<> EditorController::renameScript()
{
    return _scripts->renameScript();
}

QCoro::Task<> EditorController::removeScript()
{
    return _scripts->removeScript();
}

void EditorController::handlePropertiesChanged(const QString &key)
{
    _scripts->handlePropertiesChanged(key);
}

void EditorController::startPrompter(const UniversalDocument *document, std::optional<int> offset)
{
    _scripts->startPrompter(document, offset);
}

// Reached from the callback set in the constructor, with the script and offset the prompter
// stopped at.
void EditorController::syncFromPrompter(int scriptIndex, int offset)
{
    _scripts->syncFromPrompter(scriptIndex, offset);
}

void EditorController::registerEditorDocumentController(int scriptIndex, RichTextController *controller)
{
    _scripts->registerEditor(scriptIndex, controller);
}

RichTextController &EditorController::getRichTextController(int scriptIndex) const
{
    RichTextController *controller = _scripts->editor(scriptIndex);
    // The role answers null for an index without an editor, for instance before that script's page
    // has registered. Throwing here lets callers use the returned reference without a check.
    if (!controller)
        throw std::runtime_error("Unexpected: no editor registered for script index " + std::to_string(scriptIndex));
    return *controller;
}

void EditorController::editorDocumentFocusListener(bool hasFocus)
{
    // Losing focus is ignored on purpose: moving from the text into the find form takes the focus
    // away, and a reset then would wipe the results the form is about to use.
    if (hasFocus)
        formFindReplaceReset();
}

// ---------------------------------------------------------------------------------------
// Find and replace

const QString &EditorController::findText() const
{
    return _findReplace->findText();
}

const QList<int> &EditorController::findResults() const
{
    return _findReplace->findResults();
}

void EditorController::formFindReplaceFindText(const QString &text, int index)
{
    _findReplace->find(text, index);
}

void EditorController::formFindReplaceCycleResults(int index, bool forward)
{
    _findReplace->cycleResults(index, forward);
}

void EditorController::formFindReplaceHighlightText(int index)
{
    _findReplace->highlight(index);
}

void EditorController::formFindReplaceReplaceText(const QString &replacement, int index)
{
    _findReplace->replace(replacement, index);
}

void EditorController::formFindReplaceReplaceAllText(const QString &replacement)
{
    _findReplace->replaceAll(replacement);
}

void EditorController::formFindReplaceReset()
{
    _findReplace->reset();
}

} // namespace kestrova
