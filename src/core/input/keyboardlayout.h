#pragma once

#include <memory>
#include <optional>

class QKeyEvent;

namespace kestrova {

// The keyboard layout of the system: which character a physical key types without Shift,
// so that Shift+1 is recorded as the 1 key with Shift and never as "!".
class KeyboardLayout
{
public:
    virtual ~KeyboardLayout();

    // The character the event's physical key types without modifiers in the layout that
    // produced the event; none when the event carries no physical key or the layout does not
    // know it.
    virtual std::optional<char32_t> unshiftedCharacter(const QKeyEvent &event) const = 0;

    // The layout of the running platform; null where none can be read (the offscreen platform,
    // systems without a layout reader), in which case key events fall back to a US table.
    static const KeyboardLayout *system();
};

} // namespace kestrova
