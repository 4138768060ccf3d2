#pragma once

namespace kestrova {

enum class ThemeBrightness { light, dark };

} // namespace kestrova
