#pragma once

#include <QString>

namespace kestrova {

// In rising order.
enum class LogLevel { verbose, debug, info, warning, error, wtf };

} // namespace kestrova
