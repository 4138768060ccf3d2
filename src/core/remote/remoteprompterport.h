#pragma once

namespace kestrova {

class ClientRequestSetupCommand;

// Where the host's remote link hands a controller's prompter set-up request. The default
// does nothing; the host's prompter role installs its own on the remote manager service.
class RemotePrompterPort
{
public:
    virtual ~RemotePrompterPort() = default;

    // Closes an open prompter and opens it in the host role with the received document.
    virtual void setupPrompter(const ClientRequestSetupCommand &command);
};

} // namespace kestrova
