#pragma once

namespace kestrova {

// How a controller reaches its host.
enum class ConnectionTypes { socket };

} // namespace kestrova
