// The font of the setup window's controls: "MS Sans Serif", 8.25 points, regular weight,
// Western character set, where the system has it (Windows and Wine do), else the system's
// closest match at the same height. Made once; lives as long as the program.
#pragma once

#include <windows.h>

namespace ui {

HFONT ControlFont();

}  // namespace ui
