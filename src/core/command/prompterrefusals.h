#pragma once

#include "command/enumnames.h"

namespace kestrova {

// Why a host refused to show the document or script its controller asked for.
enum class PrompterRefusals {
    // A script has more lines than a host lays out.
    tooManyLines,
    // A script has a longer run of text without a space than a host lays out.
    unbrokenRun,
    // The laid-out script is larger than a message the controller accepts.
    tooLarge,
    // The document could not be read, or the script asked for is not in it.
    unreadable,
    unknown,
};

template <>
struct EnumNames<PrompterRefusals>
{
    static constexpr std::array<std::string_view, 5> names{"tooManyLines", "unbrokenRun", "tooLarge", "unreadable",
                                                           "unknown"};
};

} // namespace kestrova
