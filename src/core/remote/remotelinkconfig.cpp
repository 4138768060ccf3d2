/*
 * Finds a run of consecutive free ports by actually listening on them, and writes the range to the
 * config only when the whole run succeeded.
 */
#include "remote/remotelinkconfig.h"

#include <QTcpServer>

#include <memory>
#include <stdexcept>
#include <vector>

namespace kestrova {

void RemoteLinkConfig::useFreePorts(const QHostAddress &address, int count)
{
    // The system's free ephemeral port starts each try; the ports after it must be free as well.
    for (int attempt = 0; attempt < 50; ++attempt) {
        QTcpServer probe;
        if (!probe.listen(address, 0))
            break;
        const int first = probe.serverPort();
        // With `count` 2, a first port of 65535 would need 65536, which does not exist, so another
        // start is tried.
        if (first + count - 1 > 65535)
            continue;
        // The probe still occupies the first port; left open, it would make the loop's first
        // listen fail.
        probe.close();
        // Holds the ports open until the run is counted. They are released on return, so the range
        // is free then but not reserved.
        std::vector<std::unique_ptr<QTcpServer>> held;
        for (int port = first; port < first + count; ++port) {
            auto server = std::make_unique<QTcpServer>();
            if (!server->listen(address, quint16(port)))
                break;
            held.push_back(std::move(server));
        }
        if (int(held.size()) == count) {
            firstPort = first;
            lastPort = first + count - 1;
            return;
        }
    }
    throw std::runtime_error("Unexpected: no range of free ports on " + address.toString().toStdString());
}

} // namespace kestrova
