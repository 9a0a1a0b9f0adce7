// Checks a target path, brings it into its one normal form in place, and makes its drive current.
#pragma once

#include <cstdint>
#include <string>

#include "host/host.h"

namespace destination {

// -1 when the path is usable, 0 when not; the path is rewritten as it goes.
std::int16_t ValidateTargetPath(host::Host& host, std::string& path);

}  // namespace destination
