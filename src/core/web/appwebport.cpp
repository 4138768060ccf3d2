/*
 * Reaches the application's own prompter and editor through the controller registry, checking that
 * a controller is registered before asking for it. The prompter counts as open only while its
 * screen is the current route.
 */
#include "web/appwebport.h"

#include "app/approutes.h"
#include "app/controllerregistry.h"
#include "app/navigationport.h"
#include "document/universaldocument.h"
#include "editor/editorcontroller.h"
#include "prompter/promptercontroller.h"

namespace kestrova {

PrompterController *AppWebPort::prompter() const
{
    ControllerRegistry &registry = ControllerRegistry::instance();
    // The controller is made by the screen's first lookup: only the shown screen has one.
    if (NavigationPort::instance().currentRoute() != AppRoutes::prompter || !registry.isRegistered<PrompterController>())
        return nullptr;
    return &registry.find<PrompterController>();
}

bool AppWebPort::startPrompter()
{
    ControllerRegistry &registry = ControllerRegistry::instance();
    if (!registry.isRegistered<EditorController>())
        return false;
    EditorController &editor = registry.find<EditorController>();
    const UniversalDocument *document = editor.activeDocument();
    // A document without a valid active script has nothing to prompt, so it is treated like no
    // document.
    if (!document || !document->activeScriptIndexInRange())
        return false;
    editor.startPrompter(document);
    // True says that the editor was asked to start the prompter.
    return true;
}

} // namespace kestrova
