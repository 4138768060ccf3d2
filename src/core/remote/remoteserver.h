#pragma once

#include "remote/remotebase.h"
#include "remote/remoteconnection.h"
#include "remote/remoteerror.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace kestrova {

// The host end of the link: listens, accepts controllers and hands their texts to the service.
class RemoteServer : public RemoteBase
{
    Q_OBJECT

public:
    using AfterConnect = std::function<void(RemoteConnection &connection)>;
    using IdResult = std::pair<std::optional<HostIdentity>, RemoteError>;

    using RemoteBase::RemoteBase;

    static std::unique_ptr<RemoteServer> create(RemoteManagerService &service);

    // (host ID, none) or ("", the failure).
    virtual QCoro::Task<std::pair<QString, RemoteError>> activate(QString address, AfterConnect afterConnect,
                                                                  RemoteConnection::BeforeDisconnect beforeDisconnect,
                                                                  RemoteConnection::IncomingMessage incomingMessage) = 0;
    virtual RemoteError deactivate() = 0;
    virtual bool isRunning() const = 0;
    // This device's address and network name, or the failure.
    virtual QCoro::Task<IdResult> getId() = 0;
};

} // namespace kestrova
