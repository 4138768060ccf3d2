#pragma once

namespace kestrova {

// The scrolling line list as the scroll engine sees it, so the engine runs without a window.
class PrompterScrollView
{
public:
    virtual ~PrompterScrollView() = default;

    // False until the list is shown; the engine neither moves nor measures time meanwhile.
    virtual bool isAttached() const = 0;
    // The visible extent of the list in laid-out pixels (the laid-out view's height).
    virtual double viewportHeight() const = 0;
    virtual void jumpTo(double offset) = 0;
};

} // namespace kestrova
