#pragma once

#include "prompter/frameticker.h"

namespace kestrova {

// A frame ticker driven by hand: each advance() is one display frame.
class ManualFrameTicker : public FrameTicker
{
public:
    void advance(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            fire();
    }
};

} // namespace kestrova
