/*
 * Separates plain notices from error notices for whichever port shows them.
 */
#pragma once

namespace kestrova {

enum class MiscHelperSnackbarTypes {
    info,
    error,
};

} // namespace kestrova
