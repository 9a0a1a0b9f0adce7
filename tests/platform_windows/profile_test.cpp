// Profile (INI) files of the real machine through the system's profile functions, each write
// replacing the file whole.
#include "scratch_fixture.h"

namespace platform_windows_test {
namespace {

using Profiles = ScratchTest;

// Section and key match in any letter case, so the third write replaces the first value instead of
// adding a key; the file name also matches in any case (FERRAVIN.INI).
TEST_F(Profiles, WriteThenReadInAnyLetterCaseKeepingTheOtherLines) {
  const std::string ini = At("ferravin.ini");
  ASSERT_TRUE(M().WriteProfileString(ini, "Settings", "InstallPath", "C:\\Ferravin Vorns").ok());
  ASSERT_TRUE(M().WriteProfileString(ini, "Other", "Kept", "yes").ok());
  ASSERT_TRUE(M().WriteProfileString(ini, "SETTINGS", "installpath", "D:\\Games\\FV").ok());
  EXPECT_EQ(M().ReadProfileString(ini, "settings", "INSTALLPATH"), "D:\\Games\\FV");
  EXPECT_EQ(M().ReadProfileString(At("FERRAVIN.INI"), "Other", "kept"), "yes");
  // One key, with the second value.
  const std::string text = Read("ferravin.ini");
  EXPECT_EQ(text.find("C:\\Ferravin Vorns"), std::string::npos) << text;
  // A single name in the folder shows that the whole-file replacement leaves no temporary file
  // behind.
  EXPECT_EQ(RawNames(), std::vector<std::string>{"ferravin.ini"});
}

// An empty value reads as "", while a missing key, section, file or folder reads as std::nullopt;
// the double quotes around a value are removed.
TEST_F(Profiles, MissingFileSectionOrKeyReadsAsNothingAndAnEmptyValueAsEmpty) {
  Write("setup.ini", "[Settings]\r\nInstallPath=\r\nQuoted=\"C:\\Quoted Path\"\r\n");
  EXPECT_EQ(M().ReadProfileString(At("setup.ini"), "Settings", "InstallPath"), "");
  EXPECT_EQ(M().ReadProfileString(At("setup.ini"), "Settings", "Quoted"), "C:\\Quoted Path");
  EXPECT_EQ(M().ReadProfileString(At("setup.ini"), "Settings", "Missing"), std::nullopt);
  EXPECT_EQ(M().ReadProfileString(At("setup.ini"), "Missing", "InstallPath"), std::nullopt);
  EXPECT_EQ(M().ReadProfileString(At("gone.ini"), "Settings", "InstallPath"), std::nullopt);
  EXPECT_EQ(M().ReadProfileString(At("Gone\\setup.ini"), "Settings", "InstallPath"), std::nullopt);
}

TEST_F(Profiles, ReadsALongValueWhole) {
  // The value is "C:\" plus 3000 letters, 3003 characters in all, and it must come back whole.
  const std::string path = "C:\\" + std::string(3000, 'p');
  Write("long.ini", "[Settings]\r\nInstallPath=" + path + "\r\n");
  EXPECT_EQ(M().ReadProfileString(At("long.ini"), "Settings", "InstallPath"), path);
}

TEST_F(Profiles, AWriteThatCannotBeMadeLeavesTheFileAsItWas) {
  const std::string before = "[Settings]\r\nInstallPath=C:\\Old\r\n";
  Write("setup.ini", before);
  Write("locked.ini", before);
  // The read-only attribute should make the write to locked.ini fail with 70.
  SetFileAttributesA(At("locked.ini").c_str(), FILE_ATTRIBUTE_READONLY);
  MakeFolder("folder.ini");
  const struct {
    std::string file;
    std::string section;
    std::string key;
    std::string value;
    int error;
  } cases[] = {
      {"setup.ini", "Settings", "InstallPath", "C:\\New\r\n[Evil]", 52},
      {"setup.ini", "Settings", "Install=Path", "x", 52},
      {"setup.ini", "Set]tings", "InstallPath", "x", 52},
      {"setup.ini", "Settings", "", "x", 52},
      {"locked.ini", "Settings", "InstallPath", "C:\\New", 70},
      {"folder.ini", "Settings", "InstallPath", "C:\\New", 75},
      {"Gone\\setup.ini", "Settings", "InstallPath", "C:\\New", 76},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(M().WriteProfileString(At(c.file), c.section, c.key, c.value).error, c.error)
        << c.file << " [" << c.section << "] " << c.key;
  }
  EXPECT_EQ(Read("setup.ini"), before);
  EXPECT_EQ(Read("locked.ini"), before);
  // Exactly the three names that were there before the writes: no refused write left a file
  // behind.
  auto names = RawNames();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"folder.ini", "locked.ini", "setup.ini"}));
}

TEST_F(Profiles, AWriteReplacesTheFileWholeUnderItsName) {
  Write("ferravin.ini", "; the user's comment\r\n[Settings]\r\nInstallPath=C:\\Old\r\n");
  const std::uint64_t before = FileIndex("ferravin.ini");
  ASSERT_TRUE(
      M().WriteProfileString(At("ferravin.ini"), "Settings", "InstallPath", "C:\\New").ok());
  // A new file took the name: a power cut leaves the old file or the new one.
  EXPECT_NE(FileIndex("ferravin.ini"), before);
  const std::string text = Read("ferravin.ini");
  // The user's comment line outside the written key survives the replacement.
  EXPECT_NE(text.find("; the user's comment"), std::string::npos) << text;
  EXPECT_NE(text.find("InstallPath=C:\\New"), std::string::npos) << text;
  // The new file is not hidden.
  EXPECT_EQ(Attributes("ferravin.ini") & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(RawNames(), std::vector<std::string>{"ferravin.ini"});
}

}  // namespace
}  // namespace platform_windows_test
