/*
 * Finds a key's unshifted character by searching a compiled XKB keymap for the keysym the event
 * carried. The two factories build a context, a keymap and a loader that can compile the map
 * again; the object owns the first two until it is destroyed. A failed lookup runs the loader once
 * and retries, which replaces the keymap inside a const method without a lock, so calls must not
 * run concurrently.
 */
#include "input/xkbkeyboardlayout.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace kestrova {

namespace {

// Returns a new keymap that the caller must unref, or null when Qt is not running on X11 or a step
// fails.
xkb_keymap *loadX11Keymap(xkb_context *context)
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return nullptr;
    // The XKB extension has to be set up on the connection before the device and keymap queries
    // below can work.
    if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        return nullptr;
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    if (device < 0)
        return nullptr;
    return xkb_x11_keymap_new_from_device(context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
}

} // namespace

std::unique_ptr<XkbKeyboardLayout> XkbKeyboardLayout::fromX11()
{
    xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context)
        return nullptr;
    xkb_keymap *keymap = loadX11Keymap(context);
    if (!keymap) {
        xkb_context_unref(context);
        return nullptr;
    }
    // The X11 loader is kept so that a later reload asks the server for the keymap in force at
    // that time.
    return std::unique_ptr<XkbKeyboardLayout>(new XkbKeyboardLayout(context, keymap, loadX11Keymap));
}

std::unique_ptr<XkbKeyboardLayout> XkbKeyboardLayout::fromNames(const QString &layout, const QString &variant)
{
    xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context)
        return nullptr;
    const QByteArray layoutName = layout.toLatin1();
    const QByteArray variantName = variant.toLatin1();
    // The byte arrays are captured by value because the loader runs again long after this function
    // returned, and names only borrows their character data.
    const Loader loader = [layoutName, variantName](xkb_context *forContext) {
        xkb_rule_names names{};
        // Null fields take the system's defaults (XKB_DEFAULT_* in the environment, else "us").
        names.layout = layoutName.isEmpty() ? nullptr : layoutName.constData();
        names.variant = variantName.isEmpty() ? nullptr : variantName.constData();
        return xkb_keymap_new_from_names(forContext, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    };
    xkb_keymap *keymap = loader(context);
    if (!keymap) {
        xkb_context_unref(context);
        return nullptr;
    }
    return std::unique_ptr<XkbKeyboardLayout>(new XkbKeyboardLayout(context, keymap, loader));
}

// Takes over the caller's references to context and keymap; the destructor releases them.
XkbKeyboardLayout::XkbKeyboardLayout(xkb_context *context, xkb_keymap *keymap, Loader loader)
    : _context(context),
      _keymap(keymap),
      _loader(std::move(loader))
{
}

XkbKeyboardLayout::~XkbKeyboardLayout()
{
    xkb_keymap_unref(_keymap);
    xkb_context_unref(_context);
}

std::optional<char32_t> XkbKeyboardLayout::unshiftedCharacter(const QKeyEvent &event) const
{
    const quint32 keycode = event.nativeScanCode();
    const quint32 keysym = event.nativeVirtualKey();
    // Events made by the program rather than a key press usually carry zero here, and there is
    // nothing to look up.
    if (keycode == 0 || keysym == 0)
        return std::nullopt;
    if (const std::optional<char32_t> found = lookUp(keycode, keysym))
        return found;
    // The key does not type that keysym in our map: the desktop's layout changed since.
    if (xkb_keymap *reloaded = _loader(_context)) {
        // The old map is released only once a new one exists, so a failed reload leaves the object
        // usable.
        xkb_keymap_unref(_keymap);
        _keymap = reloaded;
        return lookUp(keycode, keysym);
    }
    return std::nullopt;
}

// Example for a US map: Shift+1 arrives with the keysym for "!", which is found at level 1 of the
// digit key; level 0 of the same layout holds "1", so '1' is returned.
std::optional<char32_t> XkbKeyboardLayout::lookUp(quint32 keycode, quint32 keysym) const
{
    if (keycode < xkb_keymap_min_keycode(_keymap) || keycode > xkb_keymap_max_keycode(_keymap))
        return std::nullopt;
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(_keymap, keycode);
    for (xkb_layout_index_t layout = 0; layout < layouts; ++layout) {
        const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(_keymap, keycode, layout);
        for (xkb_level_index_t level = 0; level < levels; ++level) {
            const xkb_keysym_t *syms = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(_keymap, keycode, layout, level, &syms);
            // The count is tested first, since syms has no element to read when a level is empty.
            if (count != 1 || syms[0] != keysym)
                continue;
            const xkb_keysym_t *unshifted = nullptr;
            if (xkb_keymap_key_get_syms_by_level(_keymap, keycode, layout, 0, &unshifted) != 1)
                return std::nullopt;
            const char32_t character = xkb_keysym_to_utf32(unshifted[0]);
            // Keysyms without a character convert to 0, and Return, Escape or Delete to control
            // codes; none of these counts as a typed character.
            if (character < 0x20 || character == 0x7F)
                return std::nullopt;
            return character;
        }
    }
    return std::nullopt;
}

} // namespace kestrova
