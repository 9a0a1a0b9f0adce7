/*
 * Answers free-space queries from the test's per-letter figures. A letter in failing reports the
 * device unavailable, and an unlisted letter goes to the wrapped platform. A listed letter must
 * first pass CheckDrive, and its figure is then given as clusters.
 */
#include "support/free_space_platform.h"

#include <gtest/gtest.h>

#include <cctype>

namespace testing_support {

platform::Status FreeSpacePlatform::DiskFreeSpace(const std::string& root,
                                                  platform::FreeSpace& out) {
  char letter =
      root.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(root[0])));
  if (failing.count(letter)) return {platform::kDeviceUnavailable};
  auto it = freeBytes.find(letter);
  if (it == freeBytes.end()) return ForwardingPlatform::DiskFreeSpace(root, out);
  if (platform::Status check = CheckDrive(letter); !check.ok()) return check;
  // Counts whose product is exactly the figure: 512-byte sectors where 512 divides it, else
  // one-byte sectors.
  const std::uint64_t bytes = it->second;
  // A figure of 100,000,000 is not a multiple of 512, so it is given as 100,000,000 one-byte
  // sectors, one per cluster.
  const bool sectors = bytes % 512 == 0;
  out.sectorsPerCluster = 1;
  out.bytesPerSector = sectors ? 512 : 1;
  const std::uint64_t clusters = sectors ? bytes / 512 : bytes;
  if (clusters > 0xFFFFFFFFull) ADD_FAILURE() << "free-space figure too large to give exactly";
  out.freeClusters = static_cast<std::uint32_t>(clusters);
  out.totalClusters = out.freeClusters;
  return {};
}

}  // namespace testing_support
