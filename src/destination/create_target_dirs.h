// Makes every missing folder of a validated target path, one level at a time from the root.
#pragma once

#include <cstdint>
#include <string>

#include "host/host.h"

namespace destination {

// -1 when every level exists or was made and entered; 0 after showing the failure message.
std::int16_t CreateTargetDirs(host::Host& host, std::string path);

}  // namespace destination
