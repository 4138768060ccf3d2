/*
 * Turns a command's text into a status and a JSON body that any transport can carry. Text that
 * does not parse ends at 400; a start request is then handled apart from the other actions, which
 * need an open prompter. The state in a successful answer is read after the command was handed on,
 * so it shows whatever the command has changed by then.
 */
#include "web/webcontrol.h"

#include "command/panelinputcommand.h"
#include "prompter/promptercontroller.h"
#include "remote/remotemanagerservice.h"
#include "web/webcommand.h"
#include "web/webprompterport.h"
#include "web/webstate.h"

#include <stdexcept>

namespace kestrova {

namespace {

WebControl::Answer error(int status, const std::string &sentence)
{
    return {status, Json{{"error", sentence}}};
}

} // namespace

WebControl::WebControl(RemoteManagerService &remoteManager, WebPrompterPort &port)
    : _remoteManager(remoteManager),
      _port(port)
{
}

Json WebControl::state() const
{
    return WebState::of(_port.prompter());
}

WebControl::Answer WebControl::command(const QByteArray &text)
{
    WebCommand command;
    try {
        command = WebCommand::fromJson(text);
    } catch (const std::invalid_argument &invalid) {
        return error(400, invalid.what());
    }
    PrompterController *prompter = _port.prompter();
    if (command.startPrompter) {
        // With a prompter already open, a start request changes nothing and still succeeds.
        if (!prompter && !_port.startPrompter())
            return error(409, "The host has no open document with a script to prompt.");
        return {200, state()};
    }
    if (!prompter)
        return error(409, "The prompter is not open on the host.");
    const PanelInputCommand input(command.action, command.parameter);
    if (prompter->prompterMode() == PrompterModes::host && _remoteManager.serverPrompterCommandListener) {
        // The host role performs only what its controller sends: the press goes that way, as the
        // controller's own remote panel's would.
        _remoteManager.serverPrompterCommandListener(dumpJsonQ(input.toJson()));
    } else {
        // Also taken by a host prompter while no listener is set.
        prompter->handleInput(input);
    }
    return {200, state()};
}

} // namespace kestrova
