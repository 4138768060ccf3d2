#pragma once

#include "common/json.h"

namespace kestrova {

// The file payload {"path", "name", "bytes"} as a peer sent it, made safe to hand on.
class RemoteFilePayload
{
public:
    // The payload with "name" reduced to its last path component. Throws std::runtime_error
    // when a key is missing or not a string, or the name is empty, "." or "..".
    static Json sanitized(const Json &payload);
};

} // namespace kestrova
