// The 32-bit counts of a drive query from 64-bit byte figures, as every machine gives them.
#include "platform/free_space_counts.h"

#include <gtest/gtest.h>

namespace {

using platform::FreeSpace;
using platform::FreeSpaceFromBytes;

std::uint64_t Product(const FreeSpace& s) {
  return std::uint64_t{s.sectorsPerCluster} * s.bytesPerSector * s.freeClusters;
}

TEST(FreeSpaceFromBytes, FitsLargeDrivesInto32BitCountsWithoutWrapping) {
  constexpr std::uint64_t kTiB = std::uint64_t{1} << 40;
  const struct {
    std::uint64_t bytes;
    std::uint32_t sectorsPerCluster;
    std::uint32_t freeClusters;
  } cases[] = {
      {0, 1, 0},
      {512, 1, 1},
      {16'500'000 / 512 * 512, 1, 16'500'000 / 512},
      {2'147'483'648, 1, 4'194'304},
      {5'000'000'000, 1, 9'765'625},  // above 4 GiB
      {kTiB, 1, 2'147'483'648u},      // 2^40
      {2 * kTiB, 2, 2'147'483'648u},  // 2^41: one sector per cluster no longer fits
      {2 * kTiB + 1024, 2, 2'147'483'649u},
      {256 * kTiB - 65536, 128, 0xFFFFFFFFu},  // the most the largest cluster holds
  };
  for (const auto& c : cases) {
    FreeSpace s = FreeSpaceFromBytes(c.bytes, c.bytes);
    EXPECT_EQ(s.bytesPerSector, 512u) << c.bytes;
    EXPECT_EQ(s.sectorsPerCluster, c.sectorsPerCluster) << c.bytes;
    EXPECT_EQ(s.freeClusters, c.freeClusters) << c.bytes;
    EXPECT_EQ(s.totalClusters, c.freeClusters) << c.bytes;
    EXPECT_EQ(Product(s), c.bytes) << c.bytes;
  }
}

TEST(FreeSpaceFromBytes, RoundsDownWithinAClusterAndClampsBeyondTheLargest) {
  FreeSpace odd = FreeSpaceFromBytes(5'000'000'123, 0);
  EXPECT_EQ(Product(odd), 5'000'000'000u);  // below by less than a cluster
  EXPECT_EQ(odd.totalClusters, 0u);

  for (std::uint64_t bytes : {std::uint64_t{1} << 50, ~std::uint64_t{0}}) {
    FreeSpace huge = FreeSpaceFromBytes(bytes, bytes);
    EXPECT_EQ(huge.sectorsPerCluster, platform::kMaxSectorsPerCluster);
    EXPECT_EQ(huge.freeClusters, 0xFFFFFFFFu);
    EXPECT_EQ(huge.totalClusters, 0xFFFFFFFFu);
  }
}

}  // namespace
