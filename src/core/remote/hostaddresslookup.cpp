/*
 * Snapshots the network interfaces into plain records and chooses this device's address from that
 * list. The wireless address comes first; when there is none, getId falls back to netsh on Windows
 * or to the first usable interface elsewhere. An error from netsh is passed on as it is, while an
 * empty address becomes an error only at the end. The selection functions work solely on the list
 * they are given, so they give the same answer for the same list.
 */
#include "remote/hostaddresslookup.h"

#include "remote/netshaddresslookup.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>

namespace kestrova {

namespace {

// An accepted interface without an IPv4 address does not end the search: with wlan0 up but
// unaddressed and wlan1 addressed, wlan1's first address is returned.
QString firstAddress(const QList<HostAddressLookup::Interface> &interfaces,
                     bool (*accept)(const HostAddressLookup::Interface &))
{
    for (const HostAddressLookup::Interface &interface : interfaces) {
        if (interface.up && !interface.loopback && accept(interface) && !interface.ipv4Addresses.isEmpty())
            return interface.ipv4Addresses.first();
    }
    return QString();
}

} // namespace

QList<HostAddressLookup::Interface> HostAddressLookup::systemInterfaces(const QString &sysClassNet)
{
    QList<Interface> interfaces;
    for (const QNetworkInterface &network : QNetworkInterface::allInterfaces()) {
        Interface interface;
        interface.name = network.name();
        // IsUp tells only that the interface is enabled; IsRunning adds that it is operational, so
        // an enabled port without a cable normally does not count.
        interface.up = network.flags().testFlag(QNetworkInterface::IsUp)
                       && network.flags().testFlag(QNetworkInterface::IsRunning);
        interface.loopback = network.flags().testFlag(QNetworkInterface::IsLoopBack);
#ifdef Q_OS_LINUX
        interface.wireless = QFileInfo::exists(QDir(sysClassNet).filePath(network.name() + QStringLiteral("/wireless")));
#else
        Q_UNUSED(sysClassNet)
        interface.wireless = network.type() == QNetworkInterface::Wifi;
#endif
        for (const QNetworkAddressEntry &entry : network.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
                interface.ipv4Addresses.append(address.toString());
        }
        interfaces.append(interface);
    }
    return interfaces;
}

QString HostAddressLookup::wifiAddress(const QList<Interface> &interfaces)
{
    return firstAddress(interfaces, [](const Interface &interface) { return interface.wireless; });
}

QString HostAddressLookup::wiredAddress(const QList<Interface> &interfaces)
{
    // Accepting everything is enough, because firstAddress already drops interfaces that are down
    // or loopback.
    return firstAddress(interfaces, [](const Interface &) { return true; });
}

QCoro::Task<HostAddressLookup::Result> HostAddressLookup::getId()
{
    const QList<Interface> interfaces = systemInterfaces();
    QString address = wifiAddress(interfaces);
    QString networkName = unknownNetworkName;
    if (address.isEmpty()) {
#ifdef Q_OS_WIN
        QCoro::Task<std::pair<QString, RemoteError>> netsh = NetshAddressLookup::lookUp();
        const auto [netshAddress, error] = co_await netsh;
        if (error)
            co_return Result{std::nullopt, error};
        address = netshAddress;
        // On this path the name ends up empty instead of unknownNetworkName.
        networkName.clear();
#else
        address = wiredAddress(interfaces);
#endif
    }
    // A dismissed netsh choice also ends here, as it gives an empty address without an error.
    if (address.isEmpty())
        co_return Result{std::nullopt, QStringLiteral("WiFi IP Address is not available")};
    co_return Result{HostIdentity{address, networkName}, std::nullopt};
}

} // namespace kestrova
