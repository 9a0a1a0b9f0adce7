// Free space of a host folder, as the 32-bit counts a drive query reports
// (platform/free_space_counts.h). Internal to the platform layer.
#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/free_space_counts.h"
#include "platform/platform.h"

namespace platform {

struct HostSpace {
  std::uint64_t freeBytes = 0;  // available to an unprivileged user
  std::uint64_t totalBytes = 0;
};

// statvfs of a host folder, every product in 64 bits (saturating).
Result<HostSpace> HostFreeSpace(const std::filesystem::path& folder);

}  // namespace platform
