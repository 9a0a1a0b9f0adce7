// Drives and paths of the real machine: the drives the system reports, the current drive and the
// current directory of each drive kept by the machine, and paths resolved as Windows resolves
// them, with existing names in their stored spelling.
#include <cstdlib>

#include "scratch_fixture.h"

namespace platform_windows_test {
namespace {

using Paths = ScratchTest;

// The current directory is set with the lower-case spelling "games", so each case below also shows
// that the stored spelling "Games" comes back.
TEST_F(Paths, ResolveAgainstTheCurrentDriveAndDirectoryWithStoredSpelling) {
  MakeFolder("Games");
  MakeFolder("Games\\Old");
  Write("Games\\Old\\Save.dat", "s");
  // base is the scratch folder as FullPath spells it, taken before any change, and every expected
  // value is built from it.
  const auto base = M().FullPath(At());
  ASSERT_TRUE(base.ok());
  ASSERT_TRUE(M().ChangeDrive(Drive()).ok());
  ASSERT_TRUE(M().ChangeDirectory(At("games")).ok());
  const std::string root{Drive(), ':', '\\'};
  // A bare "X:" resolves to that drive's current directory (Games). A lower-case drive letter
  // followed by a name resolves against the same directory. "\" and any ".." above the root both
  // give the root. For the slash case, At("Games/Old").substr(3) drops the leading "X:\", and the
  // leading "/" roots the rest on the current drive, so forward slashes resolve as backslashes.
  const struct {
    std::string path;
    std::string full;
  } cases[] = {
      {"Old", base.value + "\\Games\\Old"},
      {"OLD\\save.DAT", base.value + "\\Games\\Old\\Save.dat"},
      {"old\\NEW\\Thing", base.value + "\\Games\\Old\\NEW\\Thing"},  // new names as given
      {"..\\GAMES\\.\\old", base.value + "\\Games\\Old"},
      {std::string{Drive(), ':'}, base.value + "\\Games"},  // the drive's current directory
      {std::string{static_cast<char>(Drive() - 'A' + 'a'), ':'} + "old",
       base.value + "\\Games\\Old"},
      {"\\", root},
      {root + "..\\..\\..", root},                                  // never above the root
      {"Old. \\Save.dat ", base.value + "\\Games\\Old\\Save.dat"},  // trailing dots and spaces go
      {"/" + At("Games/Old").substr(3), base.value + "\\Games\\Old"},
  };
  // ASSERT stops at the first path that fails to resolve; EXPECT goes on to compare the rest.
  for (const auto& c : cases) {
    auto full = M().FullPath(c.path);
    ASSERT_TRUE(full.ok()) << c.path << " " << full.error;
    EXPECT_EQ(full.value, c.full) << c.path;
  }
  // Resolving the paths never moved the current drive.
  EXPECT_EQ(M().CurrentDrive(), Drive());
}

// Each path must fail with the same number in FullPath and in OpenFolder: 52 is the number the
// error table gives ERROR_INVALID_NAME, and 68 is the one it gives ERROR_INVALID_DRIVE. Device
// names are refused even with an extension (lpt1.txt).
TEST_F(Paths, RefuseNamesWindowsCannotHoldAndDrivesThatAreNotThere) {
  // MissingDrive gives '\0' when D to Z are all in use, and the test cannot go on then.
  const char missing = MissingDrive();
  ASSERT_NE(missing, '\0');
  const struct {
    std::string path;
    int error;
  } cases[] = {
      {At("a<b"), 52},
      {At("what?"), 52},
      {At("CON"), 52},
      {At("lpt1.txt"), 52},
      {"\\\\server\\share\\x", 52},
      {"1:\\x", 68},
      {std::string{missing, ':', '\\'} + "x", 68},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(M().FullPath(c.path).error, c.error) << c.path;
    EXPECT_EQ(M().OpenFolder(c.path).error, c.error) << c.path;
  }
}

TEST_F(Paths, ChangingDirectoryKeepsTheDriveAndChangingDriveChecksIt) {
  MakeFolder("Here");
  Write("file.txt", "x");
  ASSERT_TRUE(M().ChangeDrive(Drive()).ok());
  ASSERT_TRUE(M().ChangeDirectory(At("Here")).ok());
  // A missing folder, a file and the empty string are each refused with 76 and leave the directory
  // at Here, as the bare-drive check below shows.
  EXPECT_EQ(M().ChangeDirectory(At("Nowhere")).error, 76);
  EXPECT_EQ(M().ChangeDirectory(At("file.txt")).error, 76);
  EXPECT_EQ(M().ChangeDirectory("").error, 76);
  EXPECT_EQ(M().FullPath(std::string{Drive(), ':'}).value, M().FullPath(At("Here")).value);

  const char missing = MissingDrive();
  // Refused drives, a missing letter and a digit alike, leave the current drive where it was.
  EXPECT_EQ(M().ChangeDrive(missing).error, 68);
  EXPECT_EQ(M().ChangeDrive('1').error, 68);
  EXPECT_EQ(M().CheckDrive(missing).error, 68);
  EXPECT_EQ(M().CurrentDrive(), Drive());

  // Another ready drive's directory becomes its current one; the current drive stays.
  for (const platform::Drive& drive : M().Drives()) {
    // Uses the first other ready drive that has at least one folder, then returns. Changing to a
    // folder there sets that drive's directory without switching drives, so a bare "x" still
    // resolves under Here.
    if (drive.letter == Drive() || !M().CheckDrive(drive.letter).ok()) continue;
    const std::string root{drive.letter, ':', '\\'};
    auto folders = M().Subdirectories(root);
    if (!folders.ok() || folders.value.empty()) continue;
    ASSERT_TRUE(M().ChangeDirectory(root + folders.value.front()).ok());
    EXPECT_EQ(M().CurrentDrive(), Drive());
    EXPECT_EQ(M().FullPath(std::string{drive.letter, ':'}).value, root + folders.value.front());
    EXPECT_EQ(M().FullPath("x").value, M().FullPath(At("Here\\x")).value);
    return;
  }
  GTEST_SKIP() << "no second drive with a folder to change to";
}

TEST_F(Paths, DrivesAreThoseTheSystemReportsInLetterOrder) {
  std::string letters;
  for (const platform::Drive& drive : M().Drives()) letters += drive.letter;
  std::string expected;
  const DWORD present = GetLogicalDrives();
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    // Bit 0 of the mask stands for A; for example, a mask of 0x0C gives "CD".
    if ((present >> (letter - 'A') & 1u) != 0) expected += letter;
  }
  EXPECT_EQ(letters, expected);
  EXPECT_NE(letters.find(Drive()), std::string::npos);
  EXPECT_TRUE(M().CheckDrive(Drive()).ok());
  // CheckDrive takes the drive letter in either case.
  EXPECT_TRUE(M().CheckDrive(static_cast<char>(Drive() - 'A' + 'a')).ok());
}

TEST_F(Paths, ADriveWithoutItsDiscIsNotReady) {
  // The test run can give the machine a drive whose folder is missing (scripts/build-windows.sh).
  const char* letter = std::getenv("FERRAVIN_NOT_READY_DRIVE");
  // Only the first character of the variable is used as the letter.
  if (!letter || !*letter) GTEST_SKIP() << "no drive without a disc on this machine";
  EXPECT_EQ(M().CheckDrive(*letter).error, 71);
  EXPECT_EQ(M().ChangeDrive(*letter).error, 71);
  EXPECT_EQ(M().FullPath(std::string{*letter, ':', '\\'} + "x").error, 71);
  // Every field is set to 7 beforehand, so the check below shows that the failed call left the
  // struct as it was.
  platform::FreeSpace space{7, 7, 7, 7};
  EXPECT_EQ(M().DiskFreeSpace(std::string{*letter, ':', '\\'}, space).error, 71);
  EXPECT_EQ(space.freeClusters, 7u);
}

TEST_F(Paths, ExistingDirectoriesAndSubdirectories) {
  MakeFolder("Top");
  for (const char* name : {"b", "A", "c", "Hidden"}) MakeFolder(std::string("Top\\") + name);
  ASSERT_TRUE(SetFileAttributesA(At("Top\\Hidden").c_str(), FILE_ATTRIBUTE_HIDDEN));
  Write("Top\\file.txt", "x");

  auto folders = M().Subdirectories(At("Top"));
  ASSERT_TRUE(folders.ok());
  // Only plain folders are listed: the hidden folder and the file are left out, and the names come
  // in the order A, b, c.
  EXPECT_EQ(folders.value, (std::vector<std::string>{"A", "b", "c"}));
  EXPECT_EQ(M().Subdirectories(At("Top\\file.txt")).error, 76);
  EXPECT_EQ(M().Subdirectories(At("Gone")).error, 76);

  auto existing = M().ExistingDirectory(At("TOP\\B"));
  ASSERT_TRUE(existing.ok());
  // The path typed as "TOP\B" comes back in its stored spelling, ending in "Top\b".
  EXPECT_EQ(existing.value, M().FullPath(At("Top")).value + "\\b");
  EXPECT_EQ(M().ExistingDirectory(At("Top\\file.txt")).error, 76);
  EXPECT_EQ(M().ExistingDirectory(At("Gone")).error, 76);
}

}  // namespace
}  // namespace platform_windows_test
