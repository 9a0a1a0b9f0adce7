// Free space as the 32-bit counts a drive query reports (sectors per cluster, bytes per sector,
// free and total clusters), from 64-bit byte figures. Shared by every machine; internal to the
// platform layer.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace platform {

inline constexpr std::uint32_t kBytesPerSector = 512;
// The largest cluster: 64 KiB, as on the largest real volumes.
inline constexpr std::uint32_t kMaxSectorsPerCluster = 128;

// Counts for a byte figure: the smallest cluster at which the free clusters fit in 32 bits, so
// that sectors per cluster * bytes per sector * free clusters gives the free bytes (rounded down
// to a cluster). Beyond what fits at the largest cluster, the cluster counts stay at 0xFFFFFFFF.
FreeSpace FreeSpaceFromBytes(std::uint64_t freeBytes, std::uint64_t totalBytes);

}  // namespace platform
