#pragma once

#include <QPalette>

// The palettes of the light and dark appearance, for looking at either on a desktop that shows the
// other: the design gallery's switch, the pictures of the control socket and the reference pictures.
namespace AppearancePalettes {

// The style's own palette.
QPalette light();
// A dark palette in the manner of the desktop's dark appearance.
QPalette dark();

} // namespace AppearancePalettes
