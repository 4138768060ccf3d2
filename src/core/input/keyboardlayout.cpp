/*
 * Picks the reader that suits the running Qt platform and shares one layout, owned here, with
 * every caller. The first call fixes the answer, null included, so it must come after
 * QGuiApplication is created; before that the platform name is empty.
 */
#include "input/keyboardlayout.h"

#include <QGuiApplication>

#ifdef Q_OS_LINUX
#include "input/xkbkeyboardlayout.h"
#endif

namespace kestrova {

KeyboardLayout::~KeyboardLayout() = default;

const KeyboardLayout *KeyboardLayout::system()
{
#ifdef Q_OS_LINUX
    // Read once: the layout follows the desktop's own changes by itself (XkbKeyboardLayout).
    static const std::unique_ptr<KeyboardLayout> layout = [] () -> std::unique_ptr<KeyboardLayout> {
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("xcb"))
            return XkbKeyboardLayout::fromX11();
        // Matches by prefix, so plugin names such as "wayland-egl" count too.
        if (platform.startsWith(QLatin1String("wayland")))
            return XkbKeyboardLayout::fromNames({});
        return nullptr;
    }();
    return layout.get();
#else
    return nullptr;
#endif
}

} // namespace kestrova
