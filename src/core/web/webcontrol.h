#pragma once

#include "common/json.h"

#include <QByteArray>

namespace kestrova {

class RemoteManagerService;
class WebPrompterPort;

// The control API's core, shared by the HTTP routes and the pages' WebSocket: a command becomes the
// same command record a key or the remote panel makes, handed to the prompter's handleInput.
class WebControl
{
public:
    struct Answer
    {
        int status = 200;
        // The state after the command, or {"error": one sentence}.
        Json body;
    };

    WebControl(RemoteManagerService &remoteManager, WebPrompterPort &port);

    Json state() const;
    // 200 with the new state, 400 for text that is not a known command, 409 when the command needs an
    // open prompter and none is open or when there is nothing to open.
    Answer command(const QByteArray &text);

private:
    RemoteManagerService &_remoteManager;
    WebPrompterPort &_port;
};

} // namespace kestrova
