#pragma once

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

    // Tried in order; a kiosk host may pin one port.
    int firstPort = 9060;
    int lastPort = 9070;
    // Frames and messages above this are refused before their payload is read.
    std::uint64_t maxIncomingSize = 64ull * 1024 * 1024;
    // An HTTP request head above this is answered 431 and dropped.
    static constexpr int maxRequestHeadSize = 16 * 1024;
};

} // namespace kestrova
