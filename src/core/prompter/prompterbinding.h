#pragma once

#include <QString>

#include <functional>

namespace kestrova {

class AppSettings;

// The binding of "/prompter": the route's PrompterController, made from the route's
// arguments when the screen first asks for it. `settings` answers the application settings,
// whose action assignments every set-up reads; they outlive the controller.
class PrompterBinding
{
public:
    static void dependencies(const QString &route, std::function<const AppSettings &()> settings);
};

} // namespace kestrova
