#pragma once

class QWidget;

namespace kestrova {

// How the routes with the adaptive transition come in: at once in the wide layout; in the
// narrow layout the page unfolds vertically from its middle.
class AdaptiveTransition
{
public:
    static constexpr int durationMs = 300;

    static void run(QWidget *page);
};

} // namespace kestrova
