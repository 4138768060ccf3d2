#pragma once

#include "prompter/prompterscrollview.h"

namespace kestrova {

// A scroll view without a window for tests and the command-line tool: it remembers the
// last offset it was moved to.
class HeadlessScrollView : public PrompterScrollView
{
public:
    explicit HeadlessScrollView(double viewportHeight = 0, bool attached = true)
        : _viewportHeight(viewportHeight), _attached(attached)
    {
    }

    bool isAttached() const override { return _attached; }
    double viewportHeight() const override { return _viewportHeight; }
    void jumpTo(double offset) override { _offset = offset; }

    void setAttached(bool attached) { _attached = attached; }
    void setViewportHeight(double height) { _viewportHeight = height; }
    double offset() const { return _offset; }

private:
    double _viewportHeight;
    bool _attached;
    double _offset = 0;
};

} // namespace kestrova
