// The shared routines of the module CODE that the window and its subsystems call by name.
#pragma once

#include <cstdint>
#include <string>

#include "host/host.h"

namespace app {

// The Windows and system directories as the system reports them, ending in a backslash.
std::string QueryWindowsDir(host::Host& host);
std::string QuerySystemDir(host::Host& host);

}  // namespace app
