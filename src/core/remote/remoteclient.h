#pragma once

#include "remote/connectiontypes.h"
#include "remote/remotebase.h"
#include "remote/remoteerror.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace kestrova {

// The controller end of the link: one connection to a host. A new one is made per attempt.
class RemoteClient : public RemoteBase
{
    Q_OBJECT

public:
    using Callback = std::function<void(RemoteClient &client)>;
    using IncomingMessage = std::function<void(RemoteClient &client, const QString &text)>;

    RemoteClient(RemoteManagerService &service, ConnectionTypes type, QObject *parent = nullptr);

    static std::unique_ptr<RemoteClient> create(RemoteManagerService &service);

    const ConnectionTypes connectionType;

    // None once connected and settled, else the failure. (Hides QObject::connect and
    // QObject::disconnect here: inside these classes call them qualified.)
    virtual QCoro::Task<RemoteError> connect(QString hostId, Callback afterConnect, Callback beforeDisconnect,
                                             IncomingMessage incomingMessage) = 0;
    virtual RemoteError disconnect() = 0;
    virtual RemoteError send(const QString &text) = 0;
    virtual bool hasSocket() const = 0;

Q_SIGNALS:
    // The connection has closed and its socket is gone.
    void closed();
};

} // namespace kestrova
