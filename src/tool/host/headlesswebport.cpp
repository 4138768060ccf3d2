/*
 * Lets the web side see the headless host's prompter and start one on the document open in the
 * editor.
 */
#include "host/headlesswebport.h"

#include "host/headlesshostport.h"

#include "app/controllerregistry.h"
#include "document/universaldocument.h"
#include "editor/editorcontroller.h"

namespace kestrova {

HeadlessWebPort::HeadlessWebPort(HeadlessHostPort &host)
    : _host(host)
{
}

PrompterController *HeadlessWebPort::prompter() const
{
    return _host.prompter();
}

bool HeadlessWebPort::startPrompter()
{
    ControllerRegistry &registry = ControllerRegistry::instance();
    const UniversalDocument *open =
        registry.isRegistered<EditorController>() ? registry.find<EditorController>().activeDocument() : nullptr;
    // Refusing here leaves a running prompter untouched.
    if (!open || !open->activeScriptIndexInRange())
        return false;
    // The prompter lays out a copy: the editor keeps its own.
    _host.startPrompter(std::make_unique<UniversalDocument>(UniversalDocument::fromJson(open->toJson())));
    // True means the opening was begun; the host finishes it asynchronously.
    return true;
}

} // namespace kestrova
