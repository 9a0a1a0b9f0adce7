// The fonts of the setup window: "MS Sans Serif" 8.25 points where the system has it, else the
// closest sans-serif at the same pixel size.
#pragma once

#include <QFont>

namespace ui {

// Regular weight, for every control that shows text and for the message boxes.
QFont ControlFont();
// The window's own font: the same, bold. The window draws no text with it.
QFont WindowFont();

}  // namespace ui
