#include "remote/remoteeditorport.h"

#include "app/controllerregistry.h"
#include "editor/editorcontroller.h"
#include "editor/richtextcontroller.h"

namespace kestrova {

RemoteEditorPort::OpenDocument RemoteEditorPort::documentForRemote()
{
    ControllerRegistry &registry = ControllerRegistry::instance();
    if (!registry.isRegistered<EditorController>())
        return {};
    EditorController &editor = registry.find<EditorController>();
    const UniversalDocument *document = editor.activeDocument();
    if (!document)
        return {};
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

QCoro::Task<std::optional<QString>> RemoteEditorPort::openDocumentFromRemote(Json)
{
    co_return QStringLiteral("Unsupported: this host does not open documents from a controller");
}

} // namespace kestrova
