#pragma once

#include "remote/remoteerror.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace kestrova {

// Finds this device's address on the local network: the Wi-Fi interface's IPv4 address.
// Without Wi-Fi, Windows asks netsh; other systems take the first up, non-loopback
// interface with an IPv4 address, so a desktop on a cable can host too.
class HostAddressLookup
{
public:
    struct Interface
    {
        QString name;
        bool up = false;
        bool loopback = false;
        bool wireless = false;
        QStringList ipv4Addresses;
    };

    using Result = std::pair<std::optional<HostIdentity>, RemoteError>;

    // The network name when the platform does not give it.
    static inline const QString unknownNetworkName = QStringLiteral("(Unknown)");

    // The system's interfaces; on Linux an interface is wireless when `sysClassNet`/<name>
    // has a "wireless" entry.
    static QList<Interface> systemInterfaces(const QString &sysClassNet = QStringLiteral("/sys/class/net"));

    // The first IPv4 address of the first up, wireless interface, or "".
    static QString wifiAddress(const QList<Interface> &interfaces);
    // The first IPv4 address of the first up, non-loopback interface, or "".
    static QString wiredAddress(const QList<Interface> &interfaces);

    // (address, network name), or the failure "WiFi IP Address is not available".
    static QCoro::Task<Result> getId();
};

} // namespace kestrova
