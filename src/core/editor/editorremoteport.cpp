/*
 * Answers the remote link from the EditorController found in the registry, looked up afresh on
 * each call so that no pointer to it is kept. Reading yields an empty OpenDocument when no editor
 * is registered or no document is open; opening yields an error text when there is no editor.
 */
#include "editor/editorremoteport.h"

#include "app/controllerregistry.h"
#include "editor/editorcontroller.h"
#include "editor/richtextcontroller.h"

namespace kestrova {

RemoteEditorPort::OpenDocument EditorRemotePort::documentForRemote()
{
    ControllerRegistry &registry = ControllerRegistry::instance();
    if (!registry.isRegistered<EditorController>())
        return {};
    EditorController &editor = registry.find<EditorController>();
    const UniversalDocument *document = editor.activeDocument();
    if (!document)
        return {};
    // Offset 0 stands unless the active script's editor can be found below.
    OpenDocument open{dumpJsonQ(document->toJson()), 0};
    // A script whose editor was never shown has its cursor at the start.
    if (const std::optional<int> index = document->activeScriptIndexInRange()) {
        try {
            open.editorCursorOffset = editor.getRichTextController(*index).baseOffset();
        } catch (const std::runtime_error &) {
        }
    }
    return open;
}

QCoro::Task<std::optional<QString>> EditorRemotePort::openDocumentFromRemote(Json payload)
{
    ControllerRegistry &registry = ControllerRegistry::instance();
    if (!registry.isRegistered<EditorController>())
        co_return QStringLiteral("Unsupported: the editor is not open on this host");
    // Held in a named task, as GCC 12 mishandles temporaries inside co_await.
    QCoro::Task<std::optional<QString>> opening =
        registry.find<EditorController>().openDocumentFromRemote(std::move(payload));
    co_return co_await opening;
}

} // namespace kestrova
