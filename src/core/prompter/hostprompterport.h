#pragma once

#include "remote/remoteprompterport.h"

namespace kestrova {

class RemoteManagerService;

// Opens the host's prompter when a controller asks for one.
class HostPrompterPort : public RemotePrompterPort
{
public:
    explicit HostPrompterPort(RemoteManagerService &remoteManager)
        : _remoteManager(remoteManager)
    {
    }

    void setupPrompter(const ClientRequestSetupCommand &command) override;

private:
    RemoteManagerService &_remoteManager;
};

} // namespace kestrova
