#pragma once

#include <QHostAddress>

#include <chrono>
#include <cstdint>

namespace kestrova {

// The fixed waits, ports and limits of the remote link in one place. Tests may shorten the
// waits and lower the limits; the defaults are what the peers expect.
struct RemoteLinkConfig
{
    using ms = std::chrono::milliseconds;

    // Activation: a failure of a starting server shows within these two waits.
    ms startCheckDelay{100};
    ms startSettleDelay{1000};
    // Between a failed port and the next one.
    ms retryPause{100};
    // After a controller's connection opened, before it counts as connected.
    ms connectSettleDelay{1000};
    ms pingInterval{5000};
    // Host answers: documents after 1 s, turning a controller away after 3 s.
    ms answerDelay{1000};
    ms turnAwayDelay{3000};
    // A request head that takes longer than this to arrive is dropped.
    ms requestHeadTimeout{10000};
    // A plain HTTP answer's connection is held this long at most for the peer to read it and close.
    ms answerLinger{2000};
    // Host: a connection that has not sent its client info by then is closed.
    ms identifyTimeout{5000};
    // Host: every connection is pinged at pingInterval; one that sent nothing, pong included, for
    // this long is dropped.
    ms silenceTimeout{15000};

    // Tried in order; a kiosk host may pin one port.
    int firstPort = 9060;
    int lastPort = 9070;
    // Frames and messages above this are refused before their payload is read.
    std::uint64_t maxIncomingSize = 64ull * 1024 * 1024;
    // Host: the same for a connection that is not the controlling one; client info fits easily.
    std::uint64_t maxUncontrolledIncomingSize = 64 * 1024;
    // Host: a connection whose unsent bytes pass this, beyond the largest message still on its way,
    // does not read what it asked for and is dropped.
    qint64 maxUnsentBytes = 4 * 1024 * 1024;
    // Host: connections waiting to identify themselves, and sockets of any kind, at most; well
    // under a desktop's 1,024 open files.
    int maxUnidentifiedConnections = 16;
    int maxSockets = 256;
    // Host: accepting pauses this long when the system has no descriptor left.
    ms acceptPause{1000};
    // An HTTP request head above this is answered 431 and dropped.
    static constexpr int maxRequestHeadSize = 16 * 1024;

    // Points the port range at `count` consecutive ports that are free on `address` now, so that
    // tests and benchmarks never depend on what else listens on the fixed ones. Throws
    // std::runtime_error when no such range is found.
    void useFreePorts(const QHostAddress &address, int count = 2);
};

} // namespace kestrova
