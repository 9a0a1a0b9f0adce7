/*
 * Turns 64-bit free and total byte figures into 32-bit cluster counts by doubling the sectors per
 * cluster until the free clusters fit, then capping both counts.
 */
#include "platform/free_space_counts.h"

namespace platform {
namespace {

constexpr std::uint64_t kMaxClusters = 0xFFFFFFFFu;

std::uint32_t Clusters(std::uint64_t bytes, std::uint64_t clusterBytes) {
  std::uint64_t clusters = bytes / clusterBytes;
  // Saturates rather than truncating, so 2^33 clusters report as 0xFFFFFFFF instead of wrapping to
  // 0.
  return static_cast<std::uint32_t>(clusters > kMaxClusters ? kMaxClusters : clusters);
}

}  // namespace

FreeSpace FreeSpaceFromBytes(std::uint64_t freeBytes, std::uint64_t totalBytes) {
  std::uint32_t sectors = 1;
  // Only freeBytes picks the size, so the total may still cap. Example: 4 TiB free is 2^33
  // clusters at 1 sector, 2^32 at 2, and 2^31 at 4, which fits.
  while (sectors < kMaxSectorsPerCluster &&
         freeBytes / (std::uint64_t{sectors} * kBytesPerSector) > kMaxClusters) {
    sectors *= 2;
  }
  std::uint64_t clusterBytes = std::uint64_t{sectors} * kBytesPerSector;
  return FreeSpace{sectors, kBytesPerSector, Clusters(freeBytes, clusterBytes),
                   Clusters(totalBytes, clusterBytes)};
}

}  // namespace platform
