/*
 * Supplies the base behaviour for a prompter set-up request: ignoring it.
 */
#include "remote/remoteprompterport.h"

#include "command/clientrequestsetupcommand.h"

namespace kestrova {

void RemotePrompterPort::setupPrompter(const ClientRequestSetupCommand &)
{
}

} // namespace kestrova
