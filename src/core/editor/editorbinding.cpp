#include "editor/editorbinding.h"

#include "app/controllerregistry.h"
#include "editor/editorcontroller.h"

namespace kestrova {

void EditorBinding::dependencies(const QString &route)
{
    Q_UNUSED(route);
    ControllerRegistry::instance().putIfAbsent<EditorController>([] { return std::make_unique<EditorController>(); });
}

} // namespace kestrova
