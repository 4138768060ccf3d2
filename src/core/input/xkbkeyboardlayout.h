#pragma once

#include "input/keyboardlayout.h"

#include <QString>

#include <functional>

struct xkb_context;
struct xkb_keymap;

namespace kestrova {

// A layout read with xkbcommon. Native scan codes of Linux key events are XKB key codes and
// their native virtual keys the keysyms typed; the key's layout group is the one whose levels
// hold that keysym, and its first level is the unshifted character. A keysym the map does not
// hold on that key means the desktop's layout changed: the map is read again once.
class XkbKeyboardLayout : public KeyboardLayout
{
public:
    // The keyboard of the X server Qt is connected to; null when it cannot be read.
    static std::unique_ptr<XkbKeyboardLayout> fromX11();
    // A layout by its XKB names ("us", "de", "fr"); empty: the system's default layout.
    // Null when the layout cannot be compiled.
    static std::unique_ptr<XkbKeyboardLayout> fromNames(const QString &layout, const QString &variant = {});

    ~XkbKeyboardLayout() override;

    std::optional<char32_t> unshiftedCharacter(const QKeyEvent &event) const override;

private:
    using Loader = std::function<xkb_keymap *(xkb_context *context)>;
    XkbKeyboardLayout(xkb_context *context, xkb_keymap *keymap, Loader loader);

    std::optional<char32_t> lookUp(quint32 keycode, quint32 keysym) const;

    xkb_context *_context;
    mutable xkb_keymap *_keymap;
    Loader _loader;
};

} // namespace kestrova
