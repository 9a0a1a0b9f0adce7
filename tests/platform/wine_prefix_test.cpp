#include "platform/emulated/wine_prefix.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "machine_fixture.h"
#include "platform/emulated/emulated_machine.h"

namespace {

using platform::EmulatedMachine;
using platform_test::HostExists;
using platform_test::ReadHostFile;
using platform_test::TempDir;
using platform_test::WriteHostFile;
namespace fs = std::filesystem;

const std::string kHeader = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n";

std::string SystemReg(const std::string& ntVersion) {
  return kHeader + "#arch=win64\n\n[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion] 1\n" +
         "#time=1dd8aa8f74e541c\n\"CurrentBuildNumber\"=\"7601\"\n\"CurrentVersion\"=\"" +
         ntVersion + "\"\n";
}

// Everything below a folder, links as their targets and files with their contents, so that a
// change anywhere shows.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator();
       ++it) {
    std::string name = fs::relative(it->path(), folder).string();
    if (it->is_symlink()) {
      entries[name] = "link " + fs::read_symlink(it->path()).string();
      it.disable_recursion_pending();
    } else if (it->is_regular_file()) {
      entries[name] = "file " + ReadHostFile(it->path());
    } else {
      entries[name] = "other";
    }
  }
  return entries;
}

// A small hand-made prefix: c: -> ../drive_c, z: -> /, a CD drive with a label, a drive whose
// folder is missing, a device entry, and the registry files.
class WinePrefixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefix_ = tmp_.path() / "prefix";
    programDir_ = tmp_.path() / "dist";
    fs::create_directories(programDir_);
    fs::create_directories(prefix_ / "dosdevices");
    fs::create_directories(prefix_ / "drive_c" / "windows" / "system32");
    fs::create_directories(prefix_ / "cd");
    WriteHostFile(prefix_ / "cd" / ".windows-label", "GAME CD \r\n");
    Link("../drive_c", "c:");
    Link("/dev/sr0", "d::");  // a device, not a drive
    Link("../cd", "e:");
    Link("../unplugged", "f:");
    Link("/", "z:");
    Link("/dev/ttyS0", "com1");
    WriteHostFile(prefix_ / "system.reg", SystemReg("6.1"));
    WriteHostFile(prefix_ / "user.reg",
                  kHeader + "[Control Panel\\\\International] 1\n\"sThousand\"=\".\"\n");
  }

  void Link(const std::string& target, const std::string& name) {
    fs::create_symlink(target, prefix_ / "dosdevices" / name);
  }

  std::unique_ptr<EmulatedMachine> Open() {
    auto machine = EmulatedMachine::Open(prefix_, programDir_);
    EXPECT_NE(machine, nullptr);
    return machine;
  }

  TempDir tmp_;
  fs::path prefix_;
  fs::path programDir_;
};

TEST_F(WinePrefixTest, IsReadAsTheMachineWithoutChangingIt) {
  const auto before = Snapshot(prefix_);
  auto machine = Open();
  ASSERT_NE(machine, nullptr);

  std::string letters;
  std::map<char, std::string> labels;
  for (const auto& drive : machine->Drives()) {
    letters += drive.letter;
    labels[drive.letter] = drive.label;
  }
  EXPECT_EQ(letters, "CEFZ");
  EXPECT_EQ(labels['C'], "");
  EXPECT_EQ(labels['E'], "GAME CD");
  EXPECT_EQ(machine->CheckDrive('C').error, 0);
  EXPECT_EQ(machine->CheckDrive('F').error, platform::kDiskNotReady);
  EXPECT_EQ(machine->CheckDrive('D').error, platform::kDeviceUnavailable);

  EXPECT_EQ(machine->WindowsDirectory(), "C:\\windows");
  EXPECT_EQ(machine->SystemDirectory(), "C:\\windows\\system32");
  EXPECT_EQ(machine->Version(), 0x0106u);
  EXPECT_EQ(machine->ThousandSeparator(), ".");
  // The program folder lies inside z: (the host's root), so it keeps that drive's path.
  EXPECT_EQ(machine->ProgramDirectory().substr(0, 3), "Z:\\");
  auto host = machine->HostPath("C:\\WINDOWS\\SYSTEM32");
  ASSERT_TRUE(host.ok());
  EXPECT_EQ(fs::canonical(host.value), fs::canonical(prefix_ / "drive_c" / "windows" / "system32"));

  machine.reset();
  EXPECT_EQ(Snapshot(prefix_), before);
  EXPECT_FALSE(HostExists(prefix_ / "machine.ini"));
}

TEST_F(WinePrefixTest, A64BitPrefixGivesThe32BitSystemFolder) {
  const fs::path windows = prefix_ / "drive_c" / "windows";
  fs::create_directories(windows / "syswow64");
  WriteHostFile(windows / "syswow64" / "old.dll", "32-bit");
  WriteHostFile(tmp_.path() / "lib.dll", "library");
  auto machine = Open();
  ASSERT_NE(machine, nullptr);
  EXPECT_EQ(machine->SystemDirectory(), "C:\\windows\\system32");

  ASSERT_EQ(machine
                ->CopyFile("Z:" + tmp_.path().string() + "/lib.dll",
                           "c:\\Windows\\System32\\MSVBVM50.DLL")
                .error,
            0);
  EXPECT_EQ(ReadHostFile(windows / "syswow64" / "MSVBVM50.DLL"), "library");
  EXPECT_FALSE(HostExists(windows / "system32" / "MSVBVM50.DLL"));

  auto files = platform_test::ListFiles(*machine, "C:\\WINDOWS\\SYSTEM32");
  ASSERT_TRUE(files.ok());
  EXPECT_EQ(files.value, (std::vector<std::string>{"MSVBVM50.DLL", "old.dll"}));
  // The path keeps the name the program knows the folder by.
  auto full = machine->FullPath("c:\\WINDOWS\\SYSTEM32\\old.dll");
  ASSERT_TRUE(full.ok());
  EXPECT_EQ(full.value, "C:\\windows\\system32\\old.dll");

  // Only the system folder itself is redirected: not a name that merely starts like it, not the
  // same names on another drive.
  fs::create_directories(windows / "system32x");
  EXPECT_EQ(fs::canonical(machine->HostPath("C:\\windows\\system32x").value),
            fs::canonical(windows / "system32x"));
  EXPECT_EQ(machine->HostPath("E:\\windows\\system32").value,
            prefix_ / "dosdevices" / "e:" / "windows" / "system32");
}

TEST_F(WinePrefixTest, HostileRegistryFilesGiveTheDefaults) {
  // A FIFO that nobody writes would block a plain open; a folder, binary junk and a file far
  // larger than any registry are all read as holding nothing.
  fs::remove(prefix_ / "system.reg");
  ASSERT_EQ(mkfifo((prefix_ / "system.reg").c_str(), 0600), 0);
  fs::remove(prefix_ / "user.reg");
  fs::create_directories(prefix_ / "user.reg");
  auto machine = Open();
  ASSERT_NE(machine, nullptr);
  EXPECT_EQ(machine->Version(), 0x000Au);
  EXPECT_EQ(machine->ThousandSeparator(), ",");

  fs::remove(prefix_ / "system.reg");
  WriteHostFile(prefix_ / "system.reg", std::string("\0\xFF\x01[\"", 5) + SystemReg("5.1"));
  fs::remove(prefix_ / "user.reg");
  WriteHostFile(prefix_ / "user.reg", kHeader);
  ASSERT_EQ(truncate((prefix_ / "user.reg").c_str(), off_t{65} << 20), 0);
  machine = Open();
  ASSERT_NE(machine, nullptr);
  EXPECT_EQ(machine->Version(), 0x000Au);
  EXPECT_EQ(machine->ThousandSeparator(), ",");
}

TEST(WineVersion, FollowsWinesOrderOfSources) {
  struct Case {
    std::string user;    // text under [Software\\Wine] of user.reg
    std::string system;  // values under the NT key of system.reg
    std::string win9x;   // values under the 9x key of system.reg
    std::uint32_t word;
  };
  const Case cases[] = {
      {"", "\"CurrentVersion\"=\"6.1\"", "", 0x0106},
      {"\"Version\"=\"win95\"", "\"CurrentVersion\"=\"6.1\"", "", 0x0004},
      {"\"Version\"=\"win98\"", "", "", 0x0A04},
      {"\"Version\"=\"winme\"", "", "", 0x5A04},
      {"\"Version\"=\"nt351\"", "", "", 0x3303},
      {"\"Version\"=\"winxp\"", "", "", 0x0105},
      {"\"Version\"=\"win10\"", "\"CurrentVersion\"=\"6.1\"", "", 0x000A},
      // Wine compares the name exactly; an unknown one leaves the registry's version.
      {"\"Version\"=\"Win95\"", "\"CurrentVersion\"=\"6.1\"", "", 0x0106},
      {"\"Version\"=\"win96\"", "", "\"VersionNumber\"=\"4.10.2222\"", 0x0A04},
      {"\"Version\"=dword:00000004", "\"CurrentVersion\"=\"5.0\"", "", 0x0005},
      // The NT double words come first, then the text.
      {"",
       "\"CurrentVersion\"=\"6.3\"\n\"CurrentMajorVersionNumber\"=dword:0000000a\n"
       "\"CurrentMinorVersionNumber\"=dword:00000000",
       "", 0x000A},
      {"", "\"CurrentVersion\"=\"6.3\"\n\"CurrentMajorVersionNumber\"=dword:0000000a", "", 0x0306},
      {"", "\"CurrentVersion\"=\"6.2.9200\"", "", 0x0206},
      {"", "\"CurrentVersion\"=\"3.51\"", "", 0x3303},
      // Without an NT version, the 9x one.
      {"", "", "\"VersionNumber\"=\"4.0.950\"", 0x0004},
      {"", "\"CurrentVersion\"=\"abc\"", "\"VersionNumber\"=\"4.10.2222\"", 0x0A04},
      {"", "\"CurrentVersion\"=\"0.9\"", "\"VersionNumber\"=\"4.90.3000\"", 0x5A04},
      {"", "\"CurrentVersion\"=\"300.1\"", "", 0x000A},
      {"", "", "\"VersionNumber\"=\"\"", 0x000A},
      {"", "", "", 0x000A},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user + " | " + c.system + " | " + c.win9x);
    auto user = platform::ParseWineRegistry(kHeader + "[Software\\\\Wine] 1\n" + c.user + "\n",
                                            platform::WineUserKeys());
    auto system = platform::ParseWineRegistry(
        kHeader + "[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion] 1\n" + c.system +
            "\n[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion] 1\n" + c.win9x + "\n",
        platform::WineSystemKeys());
    ASSERT_TRUE(user && system);
    EXPECT_EQ(platform::WineVersion(&*system, &*user), c.word);
  }
  EXPECT_EQ(platform::WineVersion(nullptr, nullptr), 0x000Au);
}

TEST(WineSettings, ThousandSeparatorAndDriveLabels) {
  struct Separator {
    std::string line;
    std::string separator;
  };
  const Separator separators[] = {
      {"\"sThousand\"=\".\"", "."},
      {"\"sThousand\"=\"\\xa0\"", "\xA0"},  // no-break space, as in French settings
      {"\"sThousand\"=\"\"", ""},
      {"\"sThousand\"=\"\\x2009\"", ","},  // thin space: not in the code page
      {"\"sThousand\"=dword:0000002c", ","},
      {"\"sDecimal\"=\".\"", ","},
  };
  for (const auto& c : separators) {
    auto user = platform::ParseWineRegistry(
        kHeader + "[Control Panel\\\\International] 1\n" + c.line + "\n", platform::WineUserKeys());
    ASSERT_TRUE(user);
    EXPECT_EQ(platform::WineThousandSeparator(&*user), c.separator) << c.line;
  }
  EXPECT_EQ(platform::WineThousandSeparator(nullptr), ",");

  struct Label {
    std::string file;
    std::string label;
  };
  const Label labels[] = {
      {"GAME CD \r\n", "GAME CD"}, {"", ""},         {"caf\xC3\xA9", "caf\xE9"},
      {"\xE2\x82\xAC", "\x80"},    {"\xFF\xFE", ""}, {"two\nlines", ""},
      {"\xE6\x97\xA5", ""},
  };
  for (const auto& c : labels) EXPECT_EQ(platform::WineDriveLabel(c.file), c.label) << c.file;
}

}  // namespace
