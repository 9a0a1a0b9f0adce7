// The install record "ferravin.ini" in the Windows directory: read at start-up, written once.
#include "record/install_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/system_functions.h"
#include "platform/forwarding_platform.h"
#include "support/setup_facts.h"
#include "support/setup_fixture.h"

using testing_support::facts::kRecord;

namespace {

using testing_support::SetupFixture;

TEST(InstallRecordTest, StartUpReadsTheRecordedFolder) {
  // The value is "C:\" plus 127 letters, 130 characters in all, so the case shows that start-up
  // returns a long recorded folder whole rather than cut short.
  const std::string long130 = "C:\\" + std::string(127, 'x');
  ASSERT_EQ(long130.size(), 130u);
  struct Case {
    std::string name;
    std::string file;  // contents of the record; empty: no file
    std::string installedPath;
  };
  // Section and key names match in any letter case. An empty value, a missing key or a missing
  // section reads the same as no record: an empty InstalledPath.
  const Case cases[] = {
      {"no record", "", ""},
      {"the default folder", "[Settings]\r\nInstallPath=C:\\Ferravin Vorns\r\n",
       "C:\\Ferravin Vorns"},
      {"an empty value", "[Settings]\r\nInstallPath=\r\n", ""},
      {"no such key", "[Settings]\r\nOther=C:\\GAMES\r\n", ""},
      {"no such section", "[Other]\r\nInstallPath=C:\\GAMES\r\n", ""},
      {"a value of 130 characters, read whole", "[Settings]\r\nInstallPath=" + long130 + "\r\n",
       long130},
      {"names in another letter case", "[settings]\r\ninstallpath=D:\\Games\\Ferravin Vorns\r\n",
       "D:\\Games\\Ferravin Vorns"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh fixture, so a record written for one case cannot be read by the next.
    SetupFixture f;
    // An empty file text means no record is written at all, which is a different case from a
    // record with an empty value.
    if (!c.file.empty()) f.machine.WriteFile(kRecord, c.file);
    f.Start();
    ASSERT_FALSE(f.Ended());
    EXPECT_EQ(f.form.InstalledPath, c.installedPath);
    // The uninstall button is shown exactly when a non-empty folder was read.
    EXPECT_EQ(f.form.cmdUnin.Visible(), !c.installedPath.empty());
    // No case, not even a missing or malformed record, may raise a message box at start-up.
    EXPECT_TRUE(f.window.boxes.empty());
  }
}

// Only the record in the Windows directory counts. Identical records in the setup folder, both
// drive roots and the system folder must all be ignored.
TEST(InstallRecordTest, ARecordOutsideTheWindowsDirectoryIsNotRead) {
  SetupFixture f;
  const std::string record = "[Settings]\r\nInstallPath=C:\\Ferravin Vorns\r\n";
  // The setup's own folder, which start-up makes the current directory, and the roots.
  f.machine.WriteFile("D:\\SETUP\\ferravin.ini", record);
  f.machine.WriteFile("C:\\ferravin.ini", record);
  f.machine.WriteFile("D:\\ferravin.ini", record);
  f.machine.WriteFile("C:\\WINDOWS\\SYSTEM\\ferravin.ini", record);
  f.Start();
  ASSERT_FALSE(f.Ended());
  EXPECT_EQ(f.form.InstalledPath, "");
  EXPECT_FALSE(f.form.cmdUnin.Visible());
}

// A second start-up that finds no record clears InstalledPath but leaves the button shown, because
// start-up only ever shows it.
TEST(InstallRecordTest, UninstallStaysShownWhenALaterStartUpFindsNoRecord) {
  SetupFixture f;
  f.machine.WriteFile(kRecord, "[Settings]\r\nInstallPath=C:\\Ferravin Vorns\r\n");
  f.Start();
  ASSERT_TRUE(f.form.cmdUnin.Visible());
  // Host maps the machine path to the real file behind it, so the record is removed beneath the
  // running setup.
  std::filesystem::remove(f.machine.Host(kRecord));

  f.Start();  // a second resize event

  ASSERT_FALSE(f.Ended());
  EXPECT_EQ(f.form.InstalledPath, "");
  EXPECT_TRUE(f.form.cmdUnin.Visible());
}

// Given only the bare name "ferravin.ini", the write lands in the Windows directory, not in the
// current directory D:\SETUP. A non-zero result means success.
TEST(InstallRecordTest, WrittenRecordIsReadBackAtTheNextStart) {
  SetupFixture f;
  std::int16_t result = 0;
  f.Dispatch([&] {
    result = record::WriteSetting(f.host, "Settings", "InstallPath", "C:\\Ferravin Vorns",
                                  "ferravin.ini");
  });
  EXPECT_NE(result, 0);
  ASSERT_TRUE(f.machine.Exists(kRecord));
  EXPECT_FALSE(f.machine.Exists("D:\\SETUP\\ferravin.ini"));

  f.Start();
  EXPECT_EQ(f.form.InstalledPath, "C:\\Ferravin Vorns");
  EXPECT_TRUE(f.form.cmdUnin.Visible());
}

// The search restarts one character after each match, so overlapping matches are counted: "aa" in
// "aaa" gives 2.
int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// The second write must replace the key in place rather than add a second section or key.
TEST(InstallRecordTest, TwoWritesLeaveOneKeyWithTheSecondValue) {
  SetupFixture f;
  EXPECT_NE(record::WriteSetting(f.host, "Settings", "InstallPath", "C:\\First", "ferravin.ini"),
            0);
  EXPECT_NE(record::WriteSetting(f.host, "Settings", "InstallPath", "D:\\Second", "ferravin.ini"),
            0);
  const std::string text = f.machine.Read(kRecord);
  EXPECT_EQ(Count(text, "[Settings]"), 1) << text;
  EXPECT_EQ(Count(text, "InstallPath="), 1) << text;
  EXPECT_NE(text.find("InstallPath=D:\\Second"), std::string::npos) << text;
  EXPECT_EQ(text.find("First"), std::string::npos) << text;
  // The value is also read back through the host's profile call, with "" as the default.
  EXPECT_EQ(host::GetPrivateProfileValue(f.host, "Settings", "InstallPath", "", "ferravin.ini"),
            "D:\\Second");
}

// Refuses every profile write.
class RefusingProfiles : public platform::ForwardingPlatform {
 public:
  using ForwardingPlatform::ForwardingPlatform;
  // Only profile writes are refused, with a permission error and no change to the machine. Every
  // other call is forwarded.
  platform::Status WriteProfileString(const std::string&, const std::string&, const std::string&,
                                      const std::string&) override {
    return {platform::kPermissionDenied};
  }
};

TEST(InstallRecordTest, AFailedWriteReturnsZeroAndEndsNothing) {
  SetupFixture f;
  f.machine.WriteFile(kRecord, "[Settings]\r\nInstallPath=C:\\Earlier\r\n");

  // The double refuses the write.
  RefusingProfiles refusing(f.machine.Machine());
  // This host sits over the refusing platform but shares the fixture's window, so any box or
  // unload it caused would show up in f.window.
  host::Host refusingHost(refusing, f.window);
  // Starting at -1 means a 0 afterwards proves the call ran and returned 0.
  std::int16_t refused = -1;
  f.Dispatch([&] {
    refused =
        record::WriteSetting(refusingHost, "Settings", "InstallPath", "C:\\New", "ferravin.ini");
  });
  EXPECT_EQ(refused, 0);

  // A real fault: a folder stands where the record's replacement would go.
  std::filesystem::create_directories(f.machine.Host("C:\\WINDOWS\\blocked.ini"));
  std::int16_t blocked = -1;
  f.Dispatch([&] {
    blocked = record::WriteSetting(f.host, "Settings", "InstallPath", "C:\\New", "blocked.ini");
  });
  EXPECT_EQ(blocked, 0);

  EXPECT_FALSE(f.Ended());
  EXPECT_EQ(f.window.unloads, 0);
  EXPECT_TRUE(f.window.boxes.empty());
  // A failed write is reported only through its return value. No run-time error number is left
  // set.
  EXPECT_EQ(f.host.ErrorNumber(), 0);
  // The earlier record is still there and still read.
  f.Start();
  // Neither failure touched ferravin.ini: the refused write changed nothing and the blocked one
  // targeted blocked.ini.
  EXPECT_EQ(f.form.InstalledPath, "C:\\Earlier");
}

}  // namespace
