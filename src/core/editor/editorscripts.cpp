/*
 * Keeps the tabs, the registered script editors and the document's active script index in step
 * while scripts are added, removed or followed from the prompter. A change in the number of
 * scripts goes through adjustTabController, which throws away the old tabs and editor
 * registrations, so editors have to register again under their new indexes. Selecting a tab flows
 * back through indexChanged to the document. The script commands are coroutines that wait for
 * dialogs, and after a wait they check that what they started with is still current.
 */
#include "editor/editorscripts.h"

#include "app/globalcontroller.h"
#include "command/enumnames.h"
#include "common/json.h"
#include "document/universaldocument.h"
#include "editor/editorcontroller.h"
#include "editor/editordocumentfiles.h"
#include "editor/richtextcontroller.h"
#include "editor/scripttabcontroller.h"
#include "i18n/apptranslations.h"
#include "misc/mischelper.h"
#include "prompter/promptercontroller.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

namespace kestrova {

EditorScripts::EditorScripts(EditorController &editor)
    : _editor(editor)
{
}

// Callers must set the document's active script themselves where it differs from `initialIndex`: a
// new tab controller takes its first index without emitting indexChanged.
void EditorScripts::adjustTabController(int initialIndex)
{
    disposeTabController();
    UniversalDocument *document = _editor.activeDocument();
    if (!document)
        return;
    _tabController = new ScriptTabController(document->scriptCount(), initialIndex, this);
    connect(_tabController, &ScriptTabController::indexChanged, this, &EditorScripts::_tabControllerListener);
}

void EditorScripts::disposeTabController()
{
    if (!_tabController)
        return;
    EditorController::_logDebug(QStringLiteral("EditorController _disposeTabController"));
    // Match offsets belong to the script they were found in.
    _editor.formFindReplaceReset();
    // Adding or removing a script shifts the indexes, so an entry kept here could point to another
    // script's editor.
    _editors.clear();
    // The old controller lives on until the event loop deletes it; still connected, a late
    // selection could change the active script of the next document.
    disconnect(_tabController, nullptr, this, nullptr);
    // The tab bar may be inside one of its signals.
    _tabController->deleteLater();
    _tabController = nullptr;
}

void EditorScripts::_tabControllerListener(int index)
{
    if (UniversalDocument *document = _editor.activeDocument())
        document->setActiveScriptIndex(index);
    _editor.formFindReplaceReset();
}

// Every awaited call is first made into a named task: GCC 12 mishandles temporaries inside a
// co_await expression.

QCoro::Task<> EditorScripts::addScript()
{
    // This object may be destroyed while the dialog is open. `self` then turns null, and has to be
    // tested before `_editor` is touched.
    const QPointer<EditorScripts> self(this);
    UniversalDocument *document = _editor.activeDocument();
    if (!document) {
        EditorController::_showError(QStringLiteral("editorErrorDocumentNotOpened"));
        co_return;
    }
    QString name;
    if (document->scriptCount() > 0) {
        QCoro::Task<std::optional<QString>> input = MiscHelper::showInputDialog(
            document->generateScriptName(), AppTranslations::tr(QStringLiteral("dialogAddScriptTitle")));
        const std::optional<QString> answer = co_await input;
        // The document pointer is only compared here, not followed, as it may be dangling by now.
        if (!self || !answer || _editor.activeDocument() != document)
            co_return;
        name = *answer; // empty: the generated name
    }
    const UniversalScript &script = document->addScript(std::nullopt, name);
    _editor._files->scriptAdded(script);
    // Guarantees that the index dereferenced just below has a value, as when this is the
    // document's first script.
    if (!document->activeScriptIndexInRange())
        document->setActiveScriptIndex(0);
    // The tabs first come back with the old script selected. With two scripts and index 0 active,
    // the new controller has length 3 and index 0; the timer below then calls animateTo(2), and
    // the listener makes script 2 active. For a first script animateTo(0) changes nothing.
    adjustTabController(int(*document->activeScriptIndex()));
    _editor._files->markDocumentDirty();
    _editor.update();
    // Once the new tab is drawn, move to it; its selection makes the new script active.
    QTimer::singleShot(EditorController::tabAnimationDelay, this, [this] {
        if (_tabController)
            _tabController->animateTo(_tabController->length() - 1);
    });
}

QCoro::Task<> EditorScripts::renameScript()
{
    const QPointer<EditorScripts> self(this);
    UniversalDocument *document = _editor.activeDocument();
    const std::optional<int> index = document ? document->activeScriptIndexInRange() : std::nullopt;
    if (!index)
        co_return;
    // The index alone can't identify the script after the wait, since scripts may have been added
    // or removed meanwhile; the id can.
    const QString id = document->script(*index).id();
    QCoro::Task<std::optional<QString>> input = MiscHelper::showInputDialog(
        document->script(*index).name(), AppTranslations::tr(QStringLiteral("dialogAddScriptTitle")));
    const std::optional<QString> answer = co_await input;
    if (!self || !answer || _editor.activeDocument() != document || *index >= document->scriptCount()
        || document->script(*index).id() != id)
        co_return;
    document->script(*index).setName(answer->isEmpty() ? document->generateScriptName() : *answer);
    _editor._files->markDocumentDirty();
    _editor.update();
}

QCoro::Task<> EditorScripts::removeScript()
{
    const QPointer<EditorScripts> self(this);
    UniversalDocument *document = _editor.activeDocument();
    const std::optional<int> active = document ? document->activeScriptIndexInRange() : std::nullopt;
    if (!active)
        co_return;
    QCoro::Task<std::optional<bool>> confirmation = MiscHelper::showConfirmDialog(
        AppTranslations::tr(QStringLiteral("dialogRemoveScriptTitle"), QStringList(document->script(*active).name())));
    const std::optional<bool> confirmed = co_await confirmation;
    if (!self || confirmed != true || _editor.activeDocument() != document || !_tabController)
        co_return;
    if (document->scriptCount() < 2) {
        _removeScript(0);
        co_return;
    }
    // Move off the tab first, then remove it once the move has been drawn.
    const int index = _tabController->index();
    const QString id = document->script(index).id();
    // The right neighbour is chosen, or the left one for the last tab: of three tabs, 0 moves to 1
    // and 2 moves to 1. The listener makes that neighbour active.
    _tabController->animateTo(index == _tabController->length() - 1 ? index - 1 : index + 1);
    co_await QCoro::sleepFor(EditorController::tabAnimationDelay);
    if (!self || _editor.activeDocument() != document || index >= document->scriptCount()
        || document->script(index).id() != id)
        co_return;
    _removeScript(index);
}

void EditorScripts::_removeScript(int index)
{
    UniversalDocument &document = *_editor.activeDocument();
    _editor._files->scriptRemoved(document.script(index).id());
    document.removeScript(index);
    if (document.scriptCount() == 0) {
        adjustTabController(0);
        document.setActiveScriptIndex(std::nullopt);
    } else {
        // The script that followed takes over the index, except when the last was removed:
        // removing 2 of three leaves two scripts, so 1 is selected; removing 0 keeps 0, formerly
        // script 1.
        if (index == document.scriptCount())
            --index;
        adjustTabController(index);
        document.setActiveScriptIndex(index);
    }
    _editor._files->markDocumentDirty();
    _editor.update();
}

// Every property change marks the document dirty, but only the listed display keys refresh the
// whole editor; the rest refresh just the dirty marker.
void EditorScripts::handlePropertiesChanged(const QString &key)
{
    static const QStringList editorDisplayKeys{QStringLiteral("editorFontName"), QStringLiteral("editorFontSize"),
                                               QStringLiteral("editorDefaultTextColor"),
                                               QStringLiteral("editorBackgroundColor")};
    _editor._files->markDocumentDirty();
    if (editorDisplayKeys.contains(key))
        _editor.update();
    else
        _editor.update({EditorController::widgetIdActiveDocumentDirty});
}

// ---------------------------------------------------------------------------------------
// Editors and the prompter

void EditorScripts::registerEditor(int scriptIndex, RichTextController *controller)
{
    EditorController::_logDebug(QStringLiteral("EditorController registerEditorDocumentController: scriptIndex=")
                                + QString::number(scriptIndex));
    // A second registration under an index replaces the first. The map doesn't own the editors: an
    // entry reads as null once its editor is destroyed.
    _editors.insert(scriptIndex, controller);
}

RichTextController *EditorScripts::editor(int scriptIndex) const
{
    return _editors.value(scriptIndex);
}

void EditorScripts::startPrompter(const UniversalDocument *document, std::optional<int> offset)
{
    if (!document) {
        EditorController::_showError(QStringLiteral("editorErrorDocumentNotOpened"));
        return;
    }
    const std::optional<int> scriptIndex = document->activeScriptIndexInRange();
    if (!scriptIndex) {
        EditorController::_showError(QStringLiteral("editorStartPrompterErrorNoScript"));
        return;
    }
    const AppSettings &settings = _editor.globalController().appSettings;
    // -1 is passed on when cursor syncing is off. Otherwise a given `offset` wins over the
    // editor's selection anchor, and 0 is the fallback.
    int cursorOffset = -1;
    if (settings.syncEditorCursorWithPrompter == true) {
        // A script whose editor was never shown has its cursor at the start.
        const RichTextController *shown = editor(*scriptIndex);
        cursorOffset = offset.value_or(shown ? shown->baseOffset() : 0);
    }
    EditorController::_logDebug(QStringLiteral("EditorController startPrompter: scriptIndex=")
                                + QString::number(*scriptIndex) + QStringLiteral(", offset=")
                                + QString::number(cursorOffset));
    PrompterController::navigate(cursorOffset, QString::fromUtf8(enumName(settings.fullScreenMode)), false,
                                 dumpJsonQ(document->toJson()));
}

// Two timers in sequence: the tab switch comes first because the target editor may not be
// registered until its page is shown. Both are bound to this object and die with it.
void EditorScripts::syncFromPrompter(int scriptIndex, int offset)
{
    QTimer::singleShot(EditorController::syncTabDelay, this, [this, scriptIndex, offset] {
        if (_tabController)
            _tabController->animateTo(scriptIndex);
        // The script's editor registers once its page has been drawn.
        QTimer::singleShot(EditorController::syncCursorDelay, this, [this, scriptIndex, offset] {
            EditorController::_logDebug(QStringLiteral("EditorController syncFromPrompter: scriptIndex=")
                                        + QString::number(scriptIndex) + QStringLiteral(", offset=")
                                        + QString::number(offset));
            RichTextController *shown = editor(scriptIndex);
            if (!shown)
                return;
            shown->moveCursorToPosition(offset);
            shown->requestFocus();
        });
    });
}

} // namespace kestrova
