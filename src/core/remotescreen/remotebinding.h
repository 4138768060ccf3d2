#pragma once

#include <QString>

namespace kestrova {

// The binding of "/remote": registers the screen's RemoteController for the route.
class RemoteBinding
{
public:
    static void dependencies(const QString &route);
};

} // namespace kestrova
