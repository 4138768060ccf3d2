#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace kestrova {

// The pairing secret of one activation of host mode: what a browser must show to reach the host.
class WebToken
{
public:
    static constexpr int randomBytes = 16;

    // A new token of `randomBytes` bytes from the system's cryptographic source, base64url without padding.
    static QByteArray generate();
    // Compares in time that depends on the lengths only, never on where the first difference is.
    static bool equals(QByteArrayView given, QByteArrayView expected);
};

} // namespace kestrova
