// The Windows and system directories, the Windows drive's root, and the version gate.
#include <gtest/gtest.h>

#include "app/code_module.h"
#include "platform/forwarding_platform.h"
#include "support/setup_fixture.h"

namespace {

using testing_support::MachineOptions;
using testing_support::SetupFixture;

// Builds the machine's ini text, whose [Windows] section sets the version and both directories.
MachineOptions WithWindows(const std::string& version, const std::string& windows,
                           const std::string& system) {
  MachineOptions options;
  options.machineIni = "[Windows]\r\nVersion=" + version + "\r\nWindowsDirectory=" + windows +
                       "\r\nSystemDirectory=" + system + "\r\n";
  return options;
}

// The form's directories come back in capitals with a trailing backslash, and the root is the
// drive letter, a colon and a backslash. For example "d:\win95" becomes "D:\WIN95\" with root
// "D:\". A directory that is already a root, "E:\", gets no second backslash.
TEST(CheckPlatformTest, DirectoriesAndRoot) {
  struct Case {
    std::string windows, system, wantWindows, wantRoot, wantSystem;
  };
  const Case cases[] = {
      {"C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM", "C:\\WINDOWS\\", "C:\\", "C:\\WINDOWS\\SYSTEM\\"},
      {"d:\\win95", "d:\\win95\\system", "D:\\WIN95\\", "D:\\", "D:\\WIN95\\SYSTEM\\"},
      {"E:\\", "E:\\SYSTEM", "E:\\", "E:\\", "E:\\SYSTEM\\"},
  };
  for (const Case& c : cases) {
    SetupFixture f(WithWindows("4.0", c.windows, c.system));
    f.Dispatch([&] { app::CheckPlatform(f.form); });
    EXPECT_EQ(f.form.WindowsDir, c.wantWindows);
    EXPECT_EQ(f.form.WindowsRoot, c.wantRoot);
    EXPECT_EQ(f.form.SystemDir, c.wantSystem);
    // A supported version does not end the setup.
    EXPECT_FALSE(f.Ended());
  }
}

TEST(CheckPlatformTest, VersionGate) {
  struct Case {
    std::string version;
    bool accepted;
  };
  // Versions from 4.0 up are accepted, 4.10 and 6.0 among them, and 3.51 and 3.10 are refused.
  const Case cases[] = {{"4.0", true}, {"4.10", true}, {"5.0", true},   {"5.1", true},
                        {"6.2", true}, {"6.0", true},  {"3.51", false}, {"3.10", false}};
  for (const Case& c : cases) {
    SetupFixture f(WithWindows(c.version, "C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM"));
    // Here the whole start-up runs, so the refusal's box and the form's unloading can be observed.
    f.Start();
    EXPECT_EQ(f.Ended(), !c.accepted) << c.version;
    // The directories are filled before the version is tested.
    EXPECT_EQ(f.form.WindowsDir, "C:\\WINDOWS\\") << c.version;
    if (c.accepted) {
      EXPECT_TRUE(f.window.boxes.empty()) << c.version;
      continue;
    }
    ASSERT_EQ(f.window.boxes.size(), 1u) << c.version;
    EXPECT_EQ(f.window.boxes[0].text,
              "Ferravin Vorns requires Windows 95 or higher. Please run SETUP16.EXE.");
    // Flags 0 make a plain box with only an OK button.
    EXPECT_EQ(f.window.boxes[0].flags, 0);
    EXPECT_EQ(f.window.boxes[0].title, "Ferravin Vorns Setup for Windows 95");
    // Nothing after the gate ran.
    EXPECT_EQ(f.form.SetupDir, "") << c.version;
    EXPECT_EQ(f.form.txtInstallPath.Text(), "") << c.version;
    // The refusal unloads the form exactly once.
    EXPECT_EQ(f.window.unloads, 1);
  }
}

// A system whose directory queries answer with a directory longer than the buffer.
class LongDirectories : public platform::ForwardingPlatform {
 public:
  using ForwardingPlatform::ForwardingPlatform;
  // The three characters of "C:\" plus 150, 153 in all.
  std::string WindowsDirectory() override { return "C:\\" + std::string(150, 'W'); }
  // An empty answer, to show what the query makes of it.
  std::string SystemDirectory() override { return ""; }
};

TEST(CheckPlatformTest, DirectoryLongerThanTheBufferIsReadWholeAndEmptyGivesBackslash) {
  testing_support::TempMachine machine;
  LongDirectories platform(machine.Machine());
  testing_support::ScriptedWindow window;
  host::Host host(platform, window);
  // The whole directory comes back with its trailing backslash, not one cut at a buffer size.
  EXPECT_EQ(app::QueryWindowsDir(host), "C:\\" + std::string(150, 'W') + "\\");
  // An empty system directory still gets the trailing backslash, giving a lone "\".
  EXPECT_EQ(app::QuerySystemDir(host), "\\");
}

}  // namespace
