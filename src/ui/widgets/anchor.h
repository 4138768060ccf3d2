#pragma once

namespace kestrova {

// The edge a SlidePanel sits on.
enum class Anchor { left, right, top, bottom };

} // namespace kestrova
