// The Windows functions' buffer conventions over the platform.
#include "host/system_functions.h"

#include <gtest/gtest.h>

#include "platform/forwarding_platform.h"
#include "support/scripted_window.h"
#include "support/temp_machine.h"

namespace {

using testing_support::TempMachine;

// A platform whose Windows directory query answers whatever text the test stores in windows; every
// other call is passed on to the machine it wraps.
class LongWindowsDir : public platform::ForwardingPlatform {
 public:
  using ForwardingPlatform::ForwardingPlatform;
  std::string windows;
  std::string WindowsDirectory() override { return windows; }
};

// Each case uses a 145-byte buffer, which holds 144 characters and the terminating zero. A
// 144-character directory therefore returns its length, 144. One of 145 characters returns 146,
// the size needed with the terminator, and leaves the buffer all zeros.
TEST(SystemFunctionsTest, DirectoryFitsOrReportsTheSizeNeeded) {
  TempMachine machine;
  LongWindowsDir platform(machine.Machine());
  testing_support::ScriptedWindow window;
  host::Host host(platform, window);
  struct Case {
    std::string directory;
    std::uint32_t size;
    std::uint32_t answer;
    // Compared only over its own length, so bytes past it are not checked.
    std::string buffer;  // as it comes back
  };
  const std::string fits(144, 'A');
  const Case cases[] = {
      {"C:\\WINDOWS", 145, 10, std::string("C:\\WINDOWS") + '\0'},
      {fits, 145, 144, fits + '\0'},
      {fits + "B", 145, 146, std::string(145, '\0')},  // too long: nothing written
  };
  for (const Case& c : cases) {
    platform.windows = c.directory;
    std::string buffer(c.size, '\0');
    // The answer is the length written without the terminator when the directory fits, and
    // otherwise the size needed including it.
    EXPECT_EQ(host::GetWindowsDirectoryA(host, buffer, c.size), c.answer) << c.directory;
    EXPECT_EQ(buffer.substr(0, c.buffer.size()), c.buffer) << c.directory;
  }
}

TEST(SystemFunctionsTest, ProfileReadCutsToBufferAndFallsBackToDefault) {
  TempMachine machine;
  testing_support::ScriptedWindow window;
  host::Host p(machine.Machine(), window);
  // A 130-character value, so that a later read into a 128-byte buffer must be cut.
  ASSERT_EQ(host::WritePrivateProfileStringA(p, "Settings", "InstallPath", std::string(130, 'x'),
                                             "ferravin.ini"),
            1);
  // With no folder in the name, the record lands in the Windows directory of the temporary
  // machine.
  EXPECT_TRUE(machine.Exists("C:\\WINDOWS\\ferravin.ini"));

  std::string buffer(128, ' ');
  // 128 bytes hold 127 characters and the terminator, so the read returns 127, the number of
  // characters copied.
  EXPECT_EQ(
      host::GetPrivateProfileStringA(p, "Settings", "InstallPath", "", buffer, 128, "ferravin.ini"),
      127u);
  // GetPrivateProfileValue gives back the whole value, and the section and key match whatever
  // their case.
  EXPECT_EQ(host::GetPrivateProfileValue(p, "settings", "installpath", "", "ferravin.ini"),
            std::string(130, 'x'));
  EXPECT_EQ(host::GetPrivateProfileValue(p, "Settings", "Other", "dflt", "ferravin.ini"), "dflt");
}

TEST(SystemFunctionsTest, FreeSpaceQueryLeavesCountsOnFailure) {
  TempMachine machine;
  testing_support::ScriptedWindow window;
  host::Host host(machine.Machine(), window);
  // Every count starts at 7, so four untouched counts sum to 28 and a failing query can be seen to
  // leave them alone.
  std::int32_t spc = 7, bps = 7, free = 7, total = 7;
  // A root with no drive letter fails and returns 0.
  EXPECT_EQ(host::GetDiskFreeSpaceA(host, ":\\", spc, bps, free, total), 0);
  EXPECT_EQ(spc + bps + free + total, 28);
  EXPECT_NE(host::GetDiskFreeSpaceA(host, "C:\\", spc, bps, free, total), 0);
  // Widened to 64 bits before multiplying, so the product of sectors per cluster and bytes per
  // sector cannot overflow.
  EXPECT_GT(static_cast<std::int64_t>(spc) * bps, 0);
}

// A Windows directory that cannot be told never turns the record's name into a path relative to
// the current folder: nothing is read from there, and nothing is written.
TEST(SystemFunctionsTest, ProfilesNeedAWindowsDirectoryThatIsAFullPath) {
  for (const char* windows : {"", "\\", "WINDOWS", "\\WINDOWS"}) {
    SCOPED_TRACE(windows);
    TempMachine machine;
    machine.WriteFile("D:\\SETUP\\ferravin.ini", "[Settings]\r\nInstallPath=C:\\DOCS\r\n");
    machine.WriteFile("D:\\ferravin.ini", "[Settings]\r\nInstallPath=C:\\DOCS\r\n");
    LongWindowsDir platform(machine.Machine());
    platform.windows = windows;
    testing_support::ScriptedWindow window;
    host::Host host(platform, window);
    // The read falls back to the default "none" rather than the C:\DOCS value in either copy.
    EXPECT_EQ(host::GetPrivateProfileValue(host, "Settings", "InstallPath", "none", "ferravin.ini"),
              "none");
    // The write reports failure with 0, and the two checks after it show that neither copy
    // changed.
    EXPECT_EQ(
        host::WritePrivateProfileStringA(host, "Settings", "InstallPath", "C:\\X", "ferravin.ini"),
        0);
    EXPECT_EQ(machine.Read("D:\\SETUP\\ferravin.ini"), "[Settings]\r\nInstallPath=C:\\DOCS\r\n");
    EXPECT_EQ(machine.Read("D:\\ferravin.ini"), "[Settings]\r\nInstallPath=C:\\DOCS\r\n");
  }
}

}  // namespace
