#pragma once

namespace kestrova {

// The composition root: the one place that knows every feature. It gives the start-up sequence
// its services and each feature route its binding. The program, the tool and the tests install
// it before the first route is entered.
class AppComposition
{
public:
    // Safe to call more than once.
    static void install();
};

} // namespace kestrova
