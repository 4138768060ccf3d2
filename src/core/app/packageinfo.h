/*
 * Carries the version and build number as text, null by default.
 */
#pragma once

#include <QString>

namespace kestrova {

struct PackageInfo
{
    QString version;
    QString buildNumber;
};

} // namespace kestrova
