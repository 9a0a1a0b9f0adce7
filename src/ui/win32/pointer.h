// The mouse pointer of the whole program: the hourglass while the logic works. It shows at once
// and stays while no message is handled (the copy runs without a message loop); the windows of
// the program keep it when the system asks them for their pointer (WM_SETCURSOR).
#pragma once

#include "host/window_services.h"

namespace ui {

void SetProgramPointer(host::Pointer pointer);
// Whether the hourglass is on: a window that is asked for its pointer shows it and says so.
bool ShowHourglass();

}  // namespace ui
