// The window's event handlers: the start-up sequence and Exit, and the wiring of every control's
// events to the handlers of its subsystem. Sits above every subsystem; nothing below includes it.
#pragma once

#include "app/frm_main.h"

namespace program {

// Connects each control's change, click, pick and open events to its handler.
void ConnectHandlers(app::FrmMain& form);

// The start-up sequence: runs in full on every resize event of the window.
void Form_Resize(app::FrmMain& form);
void cmdExit_Click(app::FrmMain& form);

}  // namespace program
