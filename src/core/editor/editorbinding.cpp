/*
 * Makes sure one editor exists before its screen is shown, and gives the remote manager, where one
 * is registered, a port into it.
 */
#include "editor/editorbinding.h"

#include "app/controllerregistry.h"
#include "editor/editorcontroller.h"
#include "editor/editorremoteport.h"
#include "remote/remotemanagerservice.h"

namespace kestrova {

void EditorBinding::dependencies(const QString &route)
{
    Q_UNUSED(route);
    ControllerRegistry &registry = ControllerRegistry::instance();
    // The early return also skips the port, which is therefore set only on the visit that
    // registers the editor.
    if (registry.isRegistered<EditorController>())
        return;
    registry.putIfAbsent<EditorController>([] { return std::make_unique<EditorController>(); });
    // A host's link answers from, and opens documents into, this editor.
    if (registry.isRegistered<RemoteManagerService>())
        registry.find<RemoteManagerService>().setEditorPort(std::make_unique<EditorRemotePort>());
}

} // namespace kestrova
