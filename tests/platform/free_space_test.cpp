/*
 * Checks the machine's drive free-space query against the host. The counts, multiplied back into
 * bytes, must match what statvfs reports for the drive's host folder within a margin, and must be
 * exact on a private tmpfs drive. A failed lookup gives an error code and leaves the caller's
 * counts as they were.
 */
#include "platform/emulated/free_space.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include "machine_fixture.h"

namespace {

using platform::FreeSpace;
using platform_test::MachineTest;

// Widened before multiplying so that, for example, 128 × 512 × 0xFFFFFFFF does not wrap in 32
// bits.
std::uint64_t Product(const FreeSpace& s) {
  return std::uint64_t{s.sectorsPerCluster} * s.bytesPerSector * s.freeClusters;
}

class DiskFreeSpace : public MachineTest {};

TEST_F(DiskFreeSpace, MatchesTheHostFigureOfTheDrive) {
  FreeSpace space;
  ASSERT_TRUE(M().DiskFreeSpace("C:\\", space).ok());
  struct statvfs fs;
  ASSERT_EQ(statvfs(DriveHost('c').c_str(), &fs), 0);
  // f_bavail counts blocks of f_frsize bytes that an unprivileged writer may use, so this is the
  // host's free byte figure.
  std::uint64_t host = std::uint64_t{fs.f_bavail} * fs.f_frsize;
  std::uint64_t cluster = std::uint64_t{space.sectorsPerCluster} * space.bytesPerSector;
  // The disk is shared with other work, so allow it to move a little between the two readings.
  std::uint64_t slack = cluster + (std::uint64_t{256} << 20);
  std::uint64_t product = Product(space);
  EXPECT_LE(product, host + slack);
  EXPECT_GE(product + slack, host);
  EXPECT_GE(space.totalClusters, space.freeClusters);

  FreeSpace lower;
  // A lower-case drive letter names the same drive.
  ASSERT_TRUE(M().DiskFreeSpace("c:\\", lower).ok());
  EXPECT_EQ(lower.sectorsPerCluster, space.sectorsPerCluster);
}

TEST_F(DiskFreeSpace, IsExactOnAQuietDrive) {
  // An 8 MiB tmpfs is touched by nothing else, so the figure can be compared exactly, and writing
  // 1 MiB lowers it by exactly that.
  if (!MountTmpfsDrive('f', 8 * 1024 * 1024)) GTEST_SKIP() << "needs root to mount a tmpfs drive";
  FreeSpace space;
  ASSERT_TRUE(M().DiskFreeSpace("F:\\", space).ok());
  EXPECT_EQ(Product(space), 8u * 1024 * 1024);
  platform_test::WriteHostFile(DriveHost('f') / "one-mebibyte", std::string(1024 * 1024, 'x'));
  ASSERT_TRUE(M().DiskFreeSpace("F:\\", space).ok());
  EXPECT_EQ(Product(space), 7u * 1024 * 1024);
}

TEST_F(DiskFreeSpace, FailsForMissingDrivesAndLeavesTheCounts) {
  // E: links to a folder that does not exist, so its letter is in use but it is not ready; it gets
  // a different code from malformed or unused letters.
  std::filesystem::create_directory_symlink(Tmp() / "no disc", Root() / "e");
  const struct {
    const char* root;
    int error;
  } cases[] = {{":\\", 68}, {"", 68}, {"Q:\\", 68}, {"E:\\", 71}, {"1:\\", 68}};
  for (const auto& c : cases) {
    // Every count starts at 7, so any field the failing call overwrote shows.
    FreeSpace space{7, 7, 7, 7};
    EXPECT_EQ(M().DiskFreeSpace(c.root, space).error, c.error) << c.root;
    EXPECT_EQ(space.sectorsPerCluster, 7u);
    EXPECT_EQ(space.bytesPerSector, 7u);
    EXPECT_EQ(space.freeClusters, 7u);
  }
}

}  // namespace
