// The free and required space figures and the shortfall warnings, over drives with chosen free
// figures, and once over a real tmpfs drive.
#include "space/refresh_space_info.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/forwarding_platform.h"
#include "support/setup_fixture.h"

namespace {

using testing_support::MachineOptions;
using testing_support::SetupFixture;

using SpaceSetup = SetupFixture;

// The two forms of the warning differ only in the blanks after the drive: three when the target is
// on the Windows drive and two when the check is split.
std::string Short(const std::string& root, const std::string& blanks, const std::string& bytes) {
  return "There is not enough disk space on drive " + root + ":" + blanks + "An estimated " +
         bytes + " additional bytes are needed.";
}
std::string SingleDrive(const std::string& root, const std::string& bytes) {
  return Short(root, "   ", bytes);
}
std::string Split(const std::string& root, const std::string& bytes) {
  return Short(root, "  ", bytes);
}

// A machine whose Windows directory is on D:, which makes D: the Windows drive.
constexpr const char* kWindowsOnD =
    "[Windows]\r\nWindowsDirectory=D:\\WIN95\r\nSystemDirectory=D:\\WIN95\\SYSTEM\r\n";

struct Case {
  std::string name;
  std::map<char, std::uint64_t> freeBytes;
  std::string path;
  std::string label;
  std::vector<std::string> boxes;
  // Drives listed here have their free-space query fail.
  std::set<char> failing = {};
  std::string machineIni = {};
  // The required figure as the window shows it. It differs from the default only under another
  // thousands separator.
  std::string requiredLabel = "16,500,000 bytes";
};

TEST(RefreshSpaceInfoTest, FiguresAndWarningsPerDrive) {
  // A target on the Windows drive needs 16,500,000 bytes there, giving one box. Otherwise the
  // Windows drive needs 1,300,000 and the target drive 15,200,000, each short drive gets its own
  // box and the Windows drive's comes first. For example, C: with 1,000,000 and D: with 15,000,000
  // are short by 300,000 and 200,000. A failed query counts as 0, and an empty or absent target
  // drive takes the Windows drive's figure.
  const Case cases[] = {
      {"target on the Windows drive, short",
       {{'C', 10'000'000}},
       "C:\\GAMES",
       "10,000,000 bytes",
       {SingleDrive("C:\\", "6500000")}},
      {"both drives short, the Windows drive's box first",
       {{'C', 1'000'000}, {'D', 15'000'000}},
       "D:\\GAMES",
       "15,000,000 bytes",
       {Split("C:\\", "300000"), Split("D:\\", "200000")}},
      {"exactly the required bytes", {{'C', 16'500'000}}, "C:\\GAMES", "16,500,000 bytes", {}},
      {"exactly both split thresholds",
       {{'C', 1'300'000}, {'D', 15'200'000}},
       "D:\\GAMES",
       "15,200,000 bytes",
       {}},
      {"16,000,000 on another drive",
       {{'C', 100'000'000}, {'D', 16'000'000}},
       "D:\\GAMES",
       "16,000,000 bytes",
       {}},
      {"16,000,000 on the Windows drive",
       {{'C', 16'000'000}},
       "C:\\GAMES",
       "16,000,000 bytes",
       {SingleDrive("C:\\", "500000")}},
      {"lower-case path on another drive",
       {{'C', 100'000'000}, {'D', 15'000'000}},
       "d:\\games",
       "15,000,000 bytes",
       {Split("D:\\", "200000")}},
      {"lower-case path on the Windows drive D:",
       {{'C', 100'000'000}, {'D', 10'000'000}},
       "d:\\games",
       "10,000,000 bytes",
       {SingleDrive("D:\\", "6500000")},
       {},
       kWindowsOnD},
      {"empty path: the Windows figure twice, split case",
       {{'C', 5'000'000}},
       "",
       "5,000,000 bytes",
       {Split(":\\", "10200000")}},
      {"target drive that does not exist: the Windows counts stay",
       {{'C', 1'000'000}},
       "Q:\\GAMES",
       "1,000,000 bytes",
       {Split("C:\\", "300000"), Split("Q:\\", "14200000")}},
      {"Windows query fails: its figure is 0",
       {{'D', 20'000'000}},
       "D:\\GAMES",
       "20,000,000 bytes",
       {Split("C:\\", "1300000")},
       {'C'}},
      {"both queries fail",
       {},
       "Q:\\GAMES",
       "000,000 bytes",
       {Split("C:\\", "1300000"), Split("Q:\\", "15200000")},
       {'C'}},
      {"no free bytes",
       {{'C', 100'000'000}, {'D', 0}},
       "D:\\",
       "000,000 bytes",
       {Split("D:\\", "15200000")}},
      {"five thousand million bytes",
       {{'C', 5'000'000'000}},
       "C:\\GAMES",
       "5,000,000,000 bytes",
       {}},
      {"counts beyond signed 32 bits",
       {{'C', 100'000'000}, {'D', 1'536'000'000'000}},
       "D:\\GAMES",
       "1,536,000,000,000 bytes",
       {}},
      {"thousands separator of the machine",
       {{'C', 10'000'000}},
       "C:\\GAMES",
       "10.000.000 bytes",
       {SingleDrive("C:\\", "6500000")},
       {},
       "[Intl]\r\nsThousand=.\r\n",
       "16.500.000 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MachineOptions options;
    options.machineIni = c.machineIni;
    SpaceSetup f(options);
    // Free figures are looked up by drive letter.
    f.platform.freeBytes = c.freeBytes;
    f.platform.failing = c.failing;
    f.Start();
    ASSERT_FALSE(f.Ended());
    // The boxes from start-up are cleared, so only those raised by the path change are compared.
    f.window.boxes.clear();

    // Setting the path text on its own is enough to run the refresh.
    f.Dispatch([&] { f.form.txtInstallPath.SetText(c.path); });

    EXPECT_EQ(f.form.lblFreeSpaceInstall.Caption(), c.label);
    EXPECT_EQ(f.form.lblFreeSpaceRequired.Caption(), c.requiredLabel);
    std::vector<std::string> texts;
    for (const auto& box : f.window.boxes) {
      texts.push_back(box.text);
      EXPECT_EQ(box.flags, 16);
      EXPECT_EQ(box.title, host::kApplicationTitle);
    }
    EXPECT_EQ(texts, c.boxes);
    EXPECT_FALSE(f.Ended());
  }
}

// D: has 10,000,000 free, which is 5,200,000 short of the 15,200,000 it needs. Each of the four
// keystrokes raises the box again.
TEST(RefreshSpaceInfoTest, TheWarningComesBackWithEveryKeystrokeOnAShortDrive) {
  SetupFixture f;
  f.platform.freeBytes['D'] = 10'000'000;
  f.Start();
  for (const std::string text : {"D", "D:", "D:\\", "D:\\G"}) {
    f.Dispatch([&] { f.form.txtInstallPath.SetText(text); });
  }
  // "D" and "D:" are on drive D: as much as the rest: the first character decides.
  ASSERT_EQ(f.window.boxes.size(), 4u);
  for (const auto& box : f.window.boxes) EXPECT_EQ(box.text, Split("D:\\", "5200000"));
}

// A system directory whose text does not contain "C:\WINDOWS\" exactly, with matching case and the
// trailing backslash, is replaced by the Windows directory. That is why "C:\WINDOWS32\" and the
// lower-case form are both replaced.
TEST(RefreshSpaceInfoTest, ASystemDirectoryOutsideTheWindowsDirectoryGivesWayToIt) {
  struct SystemCase {
    std::string systemDir;
    std::string after;
  };
  const SystemCase cases[] = {
      {"D:\\SYSTEM\\", "C:\\WINDOWS\\"},
      {"C:\\WINDOWS\\SYSTEM\\", "C:\\WINDOWS\\SYSTEM\\"},
      {"C:\\WINDOWS\\", "C:\\WINDOWS\\"},
      {"C:\\WINDOWS32\\", "C:\\WINDOWS\\"},
      {"c:\\windows\\system\\", "C:\\WINDOWS\\"},  // the search is exact
  };
  SetupFixture f;
  f.Start();
  for (const SystemCase& c : cases) {
    SCOPED_TRACE(c.systemDir);
    f.form.SystemDir = c.systemDir;
    // The path change is what runs the refresh that checks SystemDir.
    f.Dispatch([&] { f.form.txtInstallPath.SetText("C:\\" + c.systemDir); });
    EXPECT_EQ(f.form.SystemDir, c.after);
  }
}

// The same replacement already happens at start-up when the machine's own system directory lies
// outside Windows.
TEST(RefreshSpaceInfoTest, SystemDirectoryOfTheMachineOutsideWindowsIsReplacedAtStartUp) {
  MachineOptions options;
  options.machineIni = "[Windows]\r\nSystemDirectory=D:\\SYSTEM\r\n";
  SetupFixture f(options);
  f.Start();
  ASSERT_FALSE(f.Ended());
  EXPECT_EQ(f.form.WindowsDir, "C:\\WINDOWS\\");
  EXPECT_EQ(f.form.SystemDir, "C:\\WINDOWS\\");
}

// Figures are padded with zeros to at least six digits and grouped in threes with the given
// separator. A negative figure keeps its sign ahead of the padding, so -1234 becomes "-001,234".
TEST(FormatFigureTest, EveryDigitAtLeastSixGroupedInThrees) {
  struct FigureCase {
    std::int64_t value;
    std::string separator;
    std::string text;
  };
  const FigureCase cases[] = {
      {0, ",", "000,000"},
      {1234, ",", "001,234"},
      {12'345, ",", "012,345"},
      {999'999, ",", "999,999"},
      {1'000'000, ",", "1,000,000"},
      {16'500'000, ",", "16,500,000"},
      {2'147'483'647, ",", "2,147,483,647"},
      {5'000'000'000, ",", "5,000,000,000"},
      {9'223'372'036'854'775'807, ",", "9,223,372,036,854,775,807"},
      {16'500'000, ".", "16.500.000"},
      {16'500'000, "", "16500000"},
      {16'500'000, "'", "16'500'000"},
      {-1234, ",", "-001,234"},
  };
  for (const FigureCase& c : cases) {
    EXPECT_EQ(space::FormatFigure(c.value, c.separator), c.text) << c.value;
  }
}

// Mounts a small tmpfs for the life of the object; mounted() tells whether it worked.
class TmpfsMount {
 public:
  explicit TmpfsMount(const std::filesystem::path& dir) : dir_(dir) {
    // Mounts an 8 MiB tmpfs and records only whether it succeeded.
    mounted_ = mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=8m") == 0;
  }
  ~TmpfsMount() {
    // A lazy detach lets the unmount go through even while something still uses the mount.
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  std::filesystem::path dir_;
  bool mounted_ = false;
};

TEST(RefreshSpaceInfoTmpfsTest, ASmallRealDriveShowsItsFigureAndIsShort) {
  // Mounting needs root, so the test is skipped for other users.
  if (geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  MachineOptions options;
  options.drives = {'c', 'd', 'e'};
  SetupFixture f(options);
  // Without a chosen figure, E:'s free space comes from the real mount.
  f.platform.freeBytes.erase('E');  // drive E: answers from the machine itself
  TmpfsMount tmpfs(f.machine.Root() / "machine" / "e");
  if (!tmpfs.mounted()) GTEST_SKIP() << "tmpfs cannot be mounted here";
  struct statvfs fs;
  ASSERT_EQ(statvfs((f.machine.Root() / "machine" / "e").c_str(), &fs), 0);
  // An empty 8 MiB tmpfs has all of its 8,388,608 bytes free.
  ASSERT_EQ(std::uint64_t{fs.f_bavail} * fs.f_frsize, 8'388'608u);
  f.Start();
  ASSERT_FALSE(f.Ended());
  f.window.boxes.clear();

  f.Dispatch([&] { f.form.txtInstallPath.SetText("E:\\GAMES"); });

  EXPECT_EQ(f.form.lblFreeSpaceInstall.Caption(), "8,388,608 bytes");
  ASSERT_EQ(f.window.boxes.size(), 1u);
  // E: is not the Windows drive, so it needs 15,200,000 and is short by 15,200,000 − 8,388,608 =
  // 6,811,392.
  EXPECT_EQ(f.window.boxes[0].text, Split("E:\\", "6811392"));
}

}  // namespace
