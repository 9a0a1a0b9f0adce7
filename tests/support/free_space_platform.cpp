#include "support/free_space_platform.h"

#include <cctype>

namespace testing_support {

platform::Status FreeSpacePlatform::DiskFreeSpace(const std::string& root,
                                                  platform::FreeSpace& out) {
  char letter = root.empty() ? '\0' : static_cast<char>(std::toupper(root[0]));
  if (failing.count(letter)) return {platform::kDeviceUnavailable};
  auto it = freeBytes.find(letter);
  if (it == freeBytes.end()) return ForwardingPlatform::DiskFreeSpace(root, out);
  if (platform::Status check = CheckDrive(letter); !check.ok()) return check;
  // One byte a sector and a sector a cluster keep every figure below 2^32 exact.
  out.sectorsPerCluster = 1;
  out.bytesPerSector = 1;
  out.freeClusters = static_cast<std::uint32_t>(it->second);
  out.totalClusters = out.freeClusters;
  if (it->second > 0xFFFFFFFFull) {
    // Larger figures in 512-byte sectors; a figure that 512 does not divide loses its rest.
    out.bytesPerSector = 512;
    out.freeClusters = static_cast<std::uint32_t>(it->second / 512);
    out.totalClusters = out.freeClusters;
  }
  return {};
}

}  // namespace testing_support
