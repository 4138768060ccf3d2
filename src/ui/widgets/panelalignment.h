#pragma once

namespace kestrova {

// Where along its edge a SlidePanel sits.
enum class PanelAlignment { start, center, end };

} // namespace kestrova
