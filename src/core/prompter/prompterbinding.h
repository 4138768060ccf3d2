#pragma once

#include <QString>

namespace kestrova {

// The binding of "/prompter": the route's PrompterController, made from the route's
// arguments when the screen first asks for it.
class PrompterBinding
{
public:
    static void dependencies(const QString &route);
};

} // namespace kestrova
