// System information of the real machine: the program's folder, the Windows and system
// directories, the version, free space, the number settings, and the claim on the machine.
#include "platform/codepage.h"
#include "platform/free_space_counts.h"
#include "platform/windows/windows_error.h"
#include "scratch_fixture.h"

namespace platform_windows_test {
namespace {

using System = ScratchTest;

// The free bytes are sectors per cluster × bytes per sector × free clusters, computed in 64 bits
// so the product does not overflow; for example, 8 × 512 × 1,000,000 = 4,096,000,000.
std::uint64_t Product(const platform::FreeSpace& s) {
  return std::uint64_t{s.sectorsPerCluster} * s.bytesPerSector * s.freeClusters;
}

TEST_F(System, ProgramDirectoryHoldsThisProgram) {
  char module[MAX_PATH + 1] = {};
  ASSERT_GT(GetModuleFileNameA(nullptr, module, MAX_PATH), 0u);
  const std::string program = module;
  const std::string name = program.substr(program.find_last_of('\\') + 1);
  const std::string folder = M().ProgramDirectory();
  ASSERT_FALSE(folder.empty());
  // Only a root such as "C:\" (three characters) may end in a backslash.
  EXPECT_TRUE(folder.size() == 3 || folder.back() != '\\') << folder;
  // The file under the reported folder must be this very program, judged by identity rather than
  // by spelling.
  EXPECT_EQ(M().Identity(folder + "\\" + name).value, M().Identity(program).value);
}

TEST_F(System, WindowsAndSystemDirectoriesAreThereAndTheVersionPassesTheGate) {
  const std::string windows = M().WindowsDirectory();
  const std::string system = M().SystemDirectory();
  EXPECT_TRUE(M().ExistingDirectory(windows).ok()) << windows;
  EXPECT_TRUE(M().ExistingDirectory(system).ok()) << system;
  // An rfind at position 0 tests for a prefix: the system directory must begin with the Windows
  // directory, with both compared after UpperCp1252.
  EXPECT_EQ(platform::UpperCp1252(system).rfind(platform::UpperCp1252(windows), 0), 0u)
      << system << " lies outside " << windows;
  const std::uint32_t version = M().Version();
  // The version fits in the low 16 bits, and the low byte holds the major number.
  EXPECT_EQ(version & ~0xFFFFu, 0u);
  EXPECT_GE(version & 0xFFu, 4u);  // Windows 95 and every Windows NT since 4.0
  EXPECT_FALSE(M().ThousandSeparator().empty());
}

TEST_F(System, FreeSpaceIsTheFigureTheUserMayFillInThirtyTwoBitCounts) {
  const std::string root{Drive(), ':', '\\'};
  platform::FreeSpace space;
  ASSERT_TRUE(M().DiskFreeSpace(root, space).ok());
  ULARGE_INTEGER available{};
  ULARGE_INTEGER total{};
  ASSERT_TRUE(GetDiskFreeSpaceExA(root.c_str(), &available, &total, nullptr));
  // The disk is shared with other work, so the figure may move a little between the readings.
  const std::uint64_t cluster = std::uint64_t{space.sectorsPerCluster} * space.bytesPerSector;
  // The allowance is one cluster plus 256 MiB (256 << 20 = 268,435,456 bytes).
  const std::uint64_t slack = cluster + (std::uint64_t{256} << 20);
  EXPECT_LE(Product(space), available.QuadPart + slack);
  EXPECT_GE(Product(space) + slack, available.QuadPart);
  EXPECT_GE(space.totalClusters, space.freeClusters);

  platform::FreeSpace lower;
  ASSERT_TRUE(
      M().DiskFreeSpace(std::string{static_cast<char>(Drive() - 'A' + 'a'), ':', '\\'}, lower)
          .ok());
  // A lower-case letter reaches the same drive, so its cluster size matches.
  EXPECT_EQ(lower.sectorsPerCluster, space.sectorsPerCluster);

  for (const std::string& bad : {std::string(":\\"), std::string(),
                                 std::string{MissingDrive(), ':', '\\'}, std::string("1:\\")}) {
    // Every bad root is refused with 68 and leaves the struct, set to 7 beforehand, unchanged.
    platform::FreeSpace untouched{7, 7, 7, 7};
    EXPECT_EQ(M().DiskFreeSpace(bad, untouched).error, 68) << bad;
    EXPECT_EQ(untouched.sectorsPerCluster, 7u);
    EXPECT_EQ(untouched.freeClusters, 7u);
  }
}

TEST_F(System, OneSetupAtATimeHoldsTheMachineAndAnEndedOneLetsGo) {
  auto first = OpenMachine();
  ASSERT_TRUE(first->ClaimMachine());
  // A machine that already holds the claim is granted it again.
  EXPECT_TRUE(first->ClaimMachine());  // a second claim by the same setup
  auto second = OpenMachine();
  EXPECT_FALSE(second->ClaimMachine());
  first.reset();  // the first setup ends
  EXPECT_TRUE(second->ClaimMachine());
  // Refused because second still holds the claim.
  EXPECT_FALSE(OpenMachine()->ClaimMachine());
}

// Several system errors share one number; for example, ERROR_ALREADY_EXISTS, ERROR_FILE_EXISTS and
// ERROR_DIR_NOT_EMPTY all give 75.
TEST(WindowsErrors, MapSystemErrorsToTheRunTimesNumbers) {
  const struct {
    DWORD error;
    int number;
  } cases[] = {
      {ERROR_SUCCESS, 0},
      {ERROR_FILE_NOT_FOUND, 53},
      {ERROR_PATH_NOT_FOUND, 76},
      {ERROR_DIRECTORY, 76},
      {ERROR_ACCESS_DENIED, 70},
      {ERROR_SHARING_VIOLATION, 70},
      {ERROR_WRITE_PROTECT, 70},
      {ERROR_DISK_FULL, 61},
      {ERROR_HANDLE_DISK_FULL, 61},
      {1295, 61},  // ERROR_DISK_QUOTA_EXCEEDED
      {ERROR_INVALID_DRIVE, 68},
      {ERROR_BAD_NETPATH, 68},
      {ERROR_NOT_READY, 71},
      {ERROR_ALREADY_EXISTS, 75},
      {ERROR_FILE_EXISTS, 75},
      {ERROR_DIR_NOT_EMPTY, 75},
      {ERROR_INVALID_NAME, 52},
      {ERROR_FILENAME_EXCED_RANGE, 52},
      {ERROR_CRC, 57},
      {ERROR_GEN_FAILURE, 57},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::ErrorFromWin32(c.error), c.number) << "error " << c.error;
  }
}

}  // namespace
}  // namespace platform_windows_test
