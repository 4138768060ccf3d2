#pragma once

#include <QString>

#include <optional>

namespace kestrova {

// The remote link returns its failures as values: none on success, else the message.
using RemoteError = std::optional<QString>;

// This device's address on the local network and the name of that network.
struct HostIdentity
{
    QString address;
    QString networkName;
};

} // namespace kestrova
