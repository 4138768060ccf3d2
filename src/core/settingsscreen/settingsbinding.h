#pragma once

#include <QString>

namespace kestrova {

// The binding of "/settings": registers the screen's SettingsController for the route.
class SettingsBinding
{
public:
    static void dependencies(const QString &route);
};

} // namespace kestrova
