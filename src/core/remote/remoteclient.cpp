/*
 * Fixes a client's connection type at construction and chooses the socket client as the concrete
 * class; the caller of create owns the result, which has no parent yet.
 */
#include "remote/remoteclient.h"

#include "remote/remotesocketclient.h"

namespace kestrova {

RemoteClient::RemoteClient(RemoteManagerService &service, ConnectionTypes type, QObject *parent)
    : RemoteBase(service, parent),
      connectionType(type)
{
}

std::unique_ptr<RemoteClient> RemoteClient::create(RemoteManagerService &service)
{
    return std::make_unique<RemoteSocketClient>(service);
}

} // namespace kestrova
