/*
 * Starts the host's prompter for a setup request without waiting for it; the coroutine works on
 * its own copy of the command.
 */
#include "prompter/hostprompterport.h"

#include "app/asynchelper.h"
#include "command/clientrequestsetupcommand.h"
#include "prompter/hostprompterinterface.h"
#include "prompter/promptercontroller.h"

namespace kestrova {

void HostPrompterPort::setupPrompter(const ClientRequestSetupCommand &command)
{
    AsyncHelper::detach(HostPrompterInterface::setupPrompter(command, _remoteManager));
}

} // namespace kestrova
