// The mouse pointer of the whole application: the hourglass while the logic works.
#pragma once

#include "host/window_services.h"

namespace ui {

// The hourglass overrides the pointer over every window; the default removes every override.
void SetApplicationPointer(host::Pointer pointer);

}  // namespace ui
