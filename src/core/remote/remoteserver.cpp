/*
 * Builds the WebSocket host end; callers see only the abstract type.
 */
#include "remote/remoteserver.h"

#include "remote/remotesocketserver.h"

namespace kestrova {

std::unique_ptr<RemoteServer> RemoteServer::create(RemoteManagerService &service)
{
    return std::make_unique<RemoteSocketServer>(service);
}

} // namespace kestrova
