#include "platform/windows_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "machine_fixture.h"

namespace {

using platform::ParseWindowsPath;
using platform_test::MachineTest;
namespace fs = std::filesystem;

TEST(ParseWindowsPath, SplitsDriveRootAndNames) {
  using Names = std::vector<std::string>;
  const struct {
    std::string path;
    std::optional<char> drive;
    bool rooted;
    Names names;
  } cases[] = {
      {"C:\\GAMES\\NEW", 'C', true, {"GAMES", "NEW"}},
      {"c:/games/new/", 'C', true, {"games", "new"}},
      {"C:GAMES", 'C', false, {"GAMES"}},
      {"d:", 'D', false, {}},
      {"\\GAMES", std::nullopt, true, {"GAMES"}},
      {"GAMES\\..\\.\\X", std::nullopt, false, {"GAMES", "..", ".", "X"}},
      {"C:\\\\A//\\B", 'C', true, {"A", "B"}},
      {"C:\\A. \\B...", 'C', true, {"A", "B"}},
      {" lead\\trail ", std::nullopt, false, {" lead", "trail"}},
      {"", std::nullopt, false, {}},
  };
  for (const auto& c : cases) {
    auto parsed = ParseWindowsPath(c.path);
    ASSERT_TRUE(parsed.ok()) << c.path;
    EXPECT_EQ(parsed.value.drive, c.drive) << c.path;
    EXPECT_EQ(parsed.value.rooted, c.rooted) << c.path;
    EXPECT_EQ(parsed.value.names, c.names) << c.path;
  }
}

TEST(ParseWindowsPath, RefusesBadNamesDevicesAndNetworkPaths) {
  const struct {
    std::string path;
    int error;
  } cases[] = {
      {"C:\\a<b", 52},
      {"C:\\a>b", 52},
      {"C:\\a\"b", 52},
      {"C:\\a|b", 52},
      {"C:\\a?b", 52},
      {"C:\\a*b", 52},
      {"C:\\a:b", 52},
      {"C:\\a\tb", 52},
      {std::string("C:\\a\0b", 6), 52},
      {"C:\\CON", 52},
      {"C:\\dir\\con.txt", 52},
      {"prn", 52},
      {"C:\\Aux.Log\\x", 52},
      {"NUL", 52},
      {"C:\\com1", 52},
      {"C:\\LPT9.DOC", 52},
      {"C:\\con \\x", 52},
      {"\\\\server\\share", 52},
      {"//server/share", 52},
      {"C:\\...\\x", 52},
      {"C:\\ . \\x", 52},
      {":\\", 52},
      {"1:\\x", 68},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseWindowsPath(c.path).error, c.error) << c.path;
  }
  // Look-alikes of device names are ordinary names.
  for (const char* ok :
       {"C:\\COM10", "C:\\CONSOLE", "C:\\LPT", "C:\\COM0", "C:\\nul_file", "C:\\.con"}) {
    EXPECT_TRUE(ParseWindowsPath(ok).ok()) << ok;
  }
}

TEST(WindowsPathText, FormatsAndFindsTheParent) {
  EXPECT_EQ(platform::FormatWindowsPath({'C', {}}), "C:\\");
  EXPECT_EQ(platform::FormatWindowsPath({'D', {"Ferravin Vorns", "DATA"}}),
            "D:\\Ferravin Vorns\\DATA");
  EXPECT_EQ(platform::ParentOfWindowsPath("C:\\Ferravin Vorns\\FERRAVIN.EXE"),
            "C:\\Ferravin Vorns");
  EXPECT_EQ(platform::ParentOfWindowsPath("C:\\FERRAVIN.EXE"), "C:\\");
}

// Path resolution on a machine: C: holds Games\Old (stored in that case); the current drive is C:
// with \Games\Old as its current directory; D: is the program folder's drive.
class PathResolution : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    fs::create_directories(DriveHost('c') / "Games" / "Old");
    ASSERT_TRUE(M().ChangeDrive('c').ok());
    ASSERT_TRUE(M().ChangeDirectory("\\GAMES\\OLD").ok());
  }
};

TEST_F(PathResolution, ResolvesAsWindowsDoes) {
  const struct {
    const char* path;
    const char* full;
  } cases[] = {
      {"C:\\GAMES", "C:\\Games"},                    // existing names in their stored case
      {"c:/games/old", "C:\\Games\\Old"},            // either separator, drive upper case
      {"C:", "C:\\Games\\Old"},                      // the drive's current directory
      {"C:New", "C:\\Games\\Old\\New"},              // drive-relative
      {"New Folder", "C:\\Games\\Old\\New Folder"},  // relative to the current directory
      {"\\GAMES", "C:\\Games"},                      // root of the current drive
      {"..", "C:\\Games"},
      {"C:\\..\\..\\x", "C:\\x"},  // ".." at the root stays at the root
      {"C:\\..\\x", "C:\\x"},
      {"\\..\\..\\..\\Games\\..\\..\\Games", "C:\\Games"},
      {"..\\..\\..\\..\\y", "C:\\y"},
      {"C:\\GAMES\\.\\OLD\\..\\NeW", "C:\\Games\\NeW"},  // a new name keeps its case
      {"C:\\GAMES\\\\OLD\\", "C:\\Games\\Old"},          // empty names are skipped
      {"C:\\Games. \\OLD  ", "C:\\Games\\Old"},          // trailing dots and spaces dropped
      {"C:\\", "C:\\"},
      {"D:", "D:\\"},  // D:'s own current directory, its root
      {"d:win32", "D:\\win32"},
      {"", "C:\\Games\\Old"},
  };
  for (const auto& c : cases) {
    auto full = M().FullPath(c.path);
    ASSERT_TRUE(full.ok()) << c.path << " gave " << full.error;
    EXPECT_EQ(full.value, c.full) << c.path;
  }
  EXPECT_EQ(M().CurrentDrive(), 'C');  // resolving never changes the current drive
}

TEST_F(PathResolution, ReportsRefusedNamesAndMissingDrives) {
  fs::create_directory_symlink(Tmp() / "nowhere", Root() / "e");
  const struct {
    const char* path;
    int error;
  } cases[] = {
      {"C:\\a?b", 52},     {"CON", 52},   {"C:\\Games\\Lpt1.txt", 52},
      {"\\\\host\\c", 52}, {"Q:\\x", 68}, {"q:", 68},
      {"E:\\x", 71},
  };
  for (const auto& c : cases) EXPECT_EQ(M().FullPath(c.path).error, c.error) << c.path;
}

TEST_F(PathResolution, DotDotIsResolvedByNameNotThroughLinks) {
  // C:\Out is a link to a folder deep outside the machine; ".." from inside it goes back to C:\,
  // never to the host folder above the link's target.
  fs::create_directories(Tmp() / "outside" / "deep");
  fs::create_directory_symlink(Tmp() / "outside" / "deep", DriveHost('c') / "Out");
  auto full = M().FullPath("C:\\Out\\..\\..\\..\\Games");
  ASSERT_TRUE(full.ok());
  EXPECT_EQ(full.value, "C:\\Games");
  EXPECT_EQ(Host("C:\\Out\\..\\..\\x"), DriveHost('c') / "x");
}

TEST_F(PathResolution, PicksOneStoredNameWhenTwoDifferOnlyInCase) {
  fs::create_directory(DriveHost('c') / "Data");
  fs::create_directory(DriveHost('c') / "DATA");
  // The first in byte order of the host names, whatever the spelling, the other one included.
  for (const char* spelling : {"C:\\Data", "C:\\DATA", "C:\\data", "C:\\dAtA"}) {
    EXPECT_EQ(M().FullPath(spelling).value, "C:\\DATA") << spelling;
  }
}

TEST_F(PathResolution, MatchesAccentedNamesInAnyCase) {
  ASSERT_TRUE(M().MakeDirectory("C:\\Caf\xE9").ok());
  EXPECT_TRUE(platform_test::HostExists(DriveHost('c') / "Caf\xC3\xA9"));  // stored as UTF-8
  EXPECT_EQ(M().FullPath("C:\\CAF\xC9").value, "C:\\Caf\xE9");             // É finds é
  EXPECT_EQ(M().MakeDirectory("C:\\caf\xC9").error, 75);
}

TEST_F(PathResolution, ChangeDirectoryMovesOnlyTheNamedDrive) {
  ASSERT_TRUE(M().ChangeDirectory("D:\\win32").ok());
  EXPECT_EQ(M().CurrentDrive(), 'C');
  EXPECT_EQ(M().FullPath("D:").value, "D:\\win32");
  EXPECT_EQ(M().FullPath("file").value, "C:\\Games\\Old\\file");

  const struct {
    const char* path;
    int error;
  } failures[] = {{"", 76}, {"C:\\Missing", 76}, {"Q:\\", 68}, {"C:\\a|b", 52}};
  for (const auto& c : failures) EXPECT_EQ(M().ChangeDirectory(c.path).error, c.error) << c.path;
  platform_test::WriteHostFile(DriveHost('c') / "file.txt", "x");
  EXPECT_EQ(M().ChangeDirectory("C:\\file.txt").error, 76);
  EXPECT_EQ(M().FullPath("C:").value, "C:\\Games\\Old");  // failures leave it
}

}  // namespace
