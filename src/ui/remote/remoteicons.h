#pragma once

#include "widgets/materialicon.h"

#include <QColor>

namespace kestrova {

// The Material Icons glyphs and colours of the remote link's screen and badge.
namespace RemoteIcons {
inline constexpr auto cloudUpload = MaterialIcon::Glyph(0xe2c3);
inline constexpr auto controlCamera = MaterialIcon::Glyph(0xe074);
inline constexpr auto contentCopy = MaterialIcon::Glyph(0xe14d);

inline QColor green() { return QColor(0xFF4CAF50); }
inline QColor orange() { return QColor(0xFFFF9800); }
inline QColor red() { return QColor(0xFFF44336); }
} // namespace RemoteIcons

} // namespace kestrova
