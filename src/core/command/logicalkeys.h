#pragma once

#include <QString>

class QKeyEvent;

#include <cstdint>
#include <optional>

namespace kestrova {

class KeyboardLayout;

// The logical key numbering of keyboard command records, independent of the
// modifiers held:
// - a key that types a printable character: the Unicode code point of its
//   character, letters in lower case (Space 32, A 0x61); its label is the
//   character in upper case;
// - a named key: 0x100000000 plus a code: ASCII control codes for Backspace,
//   Tab, Enter, Escape and Delete, 0x301.. arrows and navigation, 0x801.. F1 to
//   F24, 0xA01.. media keys; modifier keys 0x200000100 and up.
class LogicalKeys
{
public:
    static constexpr std::int64_t named = 0x100000000;

    static constexpr std::int64_t space = 0x20;
    static constexpr std::int64_t backspace = named + 0x08;
    static constexpr std::int64_t tab = named + 0x09;
    static constexpr std::int64_t enter = named + 0x0D;
    static constexpr std::int64_t escape = named + 0x1B;
    static constexpr std::int64_t deleteKey = named + 0x7F;
    static constexpr std::int64_t arrowDown = named + 0x301;
    static constexpr std::int64_t arrowLeft = named + 0x302;
    static constexpr std::int64_t arrowRight = named + 0x303;
    static constexpr std::int64_t arrowUp = named + 0x304;
    static constexpr std::int64_t end = named + 0x305;
    static constexpr std::int64_t home = named + 0x306;
    static constexpr std::int64_t pageDown = named + 0x307;
    static constexpr std::int64_t pageUp = named + 0x308;
    static constexpr std::int64_t f1 = named + 0x801; // F2 is f1 + 1, and so on up to F24
    static constexpr std::int64_t f5 = f1 + 4;

    // The id of a Qt::Key code; none for keys without an id (Qt::Key_unknown).
    static std::optional<std::int64_t> fromQtKey(int qtKey);

    // The id of the physical key of a key event, whatever the modifiers: a printable key is
    // its unshifted character in `layout`, or, where the layout cannot tell, in a US layout
    // (Shift+1 reports "!" and is the 1 key). None for keys without an id.
    static std::optional<std::int64_t> fromKeyEvent(const QKeyEvent &event, const KeyboardLayout *layout);

    // "A", " ", "Escape", "Page Down", "F5"; empty for an unknown id.
    static QString label(std::int64_t logicalKeyId);

    // The first key whose label equals `label`; none when no key has it.
    static std::optional<std::int64_t> fromLabel(const QString &label);

    // Control, Shift, Alt, Meta and Fn on their own.
    static bool isModifier(std::int64_t logicalKeyId);
};

} // namespace kestrova
