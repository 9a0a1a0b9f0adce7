// Host entries as the machine shows them: names that Windows cannot hold are invisible, and names
// that differ only in letter case are one entry, whatever the spelling asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "machine_fixture.h"

namespace {

using platform_test::HostExists;
using platform_test::MachineTest;
using platform_test::ReadHostFile;
using platform_test::WriteHostFile;
namespace fs = std::filesystem;

// Host names no Windows name can be. Read back as a path below C:\GAMES, most of them name
// another file: C:\VICTIM.TXT, or C:\GAMES\KEEP.TXT.
const std::vector<std::string>& HostileHostNames() {
  static const std::vector<std::string> names = {
      "..\\VICTIM.TXT",
      "x\\..\\..\\VICTIM.TXT",
      "\\VICTIM.TXT",
      "C:VICTIM.TXT",
      "KEEP.TXT.",
      "KEEP.TXT ",
      "KEEP.TXT\\.",
      "a*b",
      "what?",
      "\"quoted\"",
      "<angle>",
      "pipe|name",
      "tab\tname",
      "line\nbreak",
      std::string("\x01") + "control",
  };
  return names;
}

// C:\VICTIM.TXT; C:\GAMES with README.TXT, KEEP.TXT (read-only, so that deleting every listed
// file leaves it) and every hostile name as a file, and as a folder with a file in it.
class HostileNames : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    WriteHostFile(DriveHost('c') / "VICTIM.TXT", "victim");
    WriteHostFile(Games() / "README.TXT", "read me");
    WriteHostFile(Games() / "KEEP.TXT", "keep");
    for (const auto& name : HostileHostNames()) {
      WriteHostFile(Games() / name, "hostile");
      WriteHostFile(Games() / "dirs" / name / "inside", "hostile");
    }
    fs::create_directory(Games() / "dirs" / "Plain");
  }
  fs::path Games() const { return DriveHost('c') / "GAMES"; }
};

TEST_F(HostileNames, AreNeitherListedNorReachedThroughTheListing) {
  auto files = platform_test::ListFiles(M(), "C:\\GAMES");
  ASSERT_TRUE(files.ok());
  EXPECT_EQ(files.value, (std::vector<std::string>{"KEEP.TXT", "README.TXT"}));
  auto folders = M().Subdirectories("C:\\GAMES\\dirs");
  ASSERT_TRUE(folders.ok());
  EXPECT_EQ(folders.value, std::vector<std::string>{"Plain"});
  EXPECT_EQ(platform_test::ListFiles(M(), "C:\\GAMES\\dirs").value, std::vector<std::string>{});

  // What a removal does with a listing: every listed file deleted by folder and name.
  fs::permissions(Games() / "KEEP.TXT", fs::perms::owner_write, fs::perm_options::remove);
  for (const auto& name : files.value) (void)M().DeleteFile("C:\\GAMES\\" + name);
  for (const auto& name : files.value) (void)M().CopyFile("C:\\VICTIM.TXT", "C:\\GAMES\\" + name);
  EXPECT_EQ(ReadHostFile(DriveHost('c') / "VICTIM.TXT"), "victim");
  EXPECT_EQ(ReadHostFile(Games() / "KEEP.TXT"), "keep");
  for (const auto& name : HostileHostNames()) {
    EXPECT_EQ(ReadHostFile(Games() / name), "hostile") << name;
    EXPECT_TRUE(HostExists(Games() / "dirs" / name / "inside")) << name;
  }
}

// Two host folders, Windows and WINDOWS, in a drive's root, and two files, readme.txt and
// README.TXT, in a folder: every spelling reaches the first in byte order of the host names,
// WINDOWS and README.TXT. Once with the folders few enough to be read at each lookup, once large
// enough for their names to be kept.
class TwoSpellings : public MachineTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    fs::create_directory(DriveHost('c') / "Windows");
    WriteHostFile(DriveHost('c') / "WINDOWS" / "README.TXT", "upper");
    WriteHostFile(DriveHost('c') / "WINDOWS" / "readme.txt", "lower");
    for (int i = 0; i < GetParam(); ++i) {
      const std::string filler = "filler" + std::to_string(i);
      WriteHostFile(DriveHost('c') / filler, "");
      WriteHostFile(DriveHost('c') / "WINDOWS" / filler, "");
    }
  }
};

TEST_P(TwoSpellings, AreOneEntry) {
  const fs::path upper = DriveHost('c') / "WINDOWS";
  const fs::path lower = DriveHost('c') / "Windows";
  int key = 0;
  for (const char* spelling : {"Windows", "windows", "WINDOWS", "wINDOWS"}) {
    const std::string k = "K" + std::to_string(key++);
    const std::string folder = std::string("C:\\") + spelling;
    EXPECT_EQ(M().FullPath(folder + "\\x").value, "C:\\WINDOWS\\x") << spelling;
    EXPECT_EQ(M().ExistingDirectory(folder).value, "C:\\WINDOWS") << spelling;
    EXPECT_EQ(M().FullPath(folder + "\\readme.txt").value, "C:\\WINDOWS\\README.TXT") << spelling;

    ASSERT_TRUE(M().WriteProfileString(folder + "\\A.INI", "S", k, spelling).ok()) << spelling;
    EXPECT_EQ(M().ReadProfileString("C:\\WINDOWS\\A.INI", "S", k), spelling) << spelling;
    ASSERT_TRUE(M().CopyFile("C:\\WINDOWS\\README.TXT", folder + "\\COPY.TXT").ok()) << spelling;
    ASSERT_TRUE(M().DeleteFile(folder + "\\COPY.TXT").ok()) << spelling;
  }
  EXPECT_TRUE(fs::is_empty(lower));
  EXPECT_EQ(ReadHostFile(upper / "A.INI"),
            "[S]\r\nK0=Windows\r\nK1=windows\r\nK2=WINDOWS\r\nK3=wINDOWS\r\n");
  EXPECT_FALSE(HostExists(upper / "COPY.TXT"));

  // The listing shows each entry once, by the name that reaches it.
  auto folders = M().Subdirectories("C:\\");
  ASSERT_TRUE(folders.ok());
  EXPECT_EQ(std::count(folders.value.begin(), folders.value.end(), "WINDOWS"), 1);
  EXPECT_EQ(std::count(folders.value.begin(), folders.value.end(), "Windows"), 0);
  auto files = platform_test::ListFiles(M(), "C:\\windows");
  ASSERT_TRUE(files.ok());
  EXPECT_EQ(std::count(files.value.begin(), files.value.end(), "README.TXT"), 1);
  EXPECT_EQ(std::count(files.value.begin(), files.value.end(), "readme.txt"), 0);

  // Deleting by the other spelling deletes the same file; the other one then comes to light.
  ASSERT_TRUE(M().DeleteFile("C:\\Windows\\readme.txt").ok());
  EXPECT_FALSE(HostExists(upper / "README.TXT"));
  EXPECT_EQ(ReadHostFile(upper / "readme.txt"), "lower");
  EXPECT_EQ(M().FullPath("C:\\WINDOWS\\README.TXT").value, "C:\\WINDOWS\\readme.txt");
}

INSTANTIATE_TEST_SUITE_P(Folders, TwoSpellings, ::testing::Values(0, 100),
                         [](const auto& info) { return info.param ? "Large" : "Small"; });

}  // namespace
