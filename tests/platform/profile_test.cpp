/*
 * Checks profile files of the "[section]" and "key=value" kind. ReadProfileValue and
 * WriteProfileValue work on text alone, and CheckProfileEntry refuses a section, key or value that
 * would break the file. The machine's ReadProfileString and WriteProfileString apply these to
 * files under a drive. The file tests show that a write replaces the file whole, keeps its mode,
 * leaves no temporary file behind, and replaces a link or FIFO at the name without reading or
 * writing through it. On failure the old file stays as it was.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "machine_fixture.h"
#include "platform/profile_file.h"

namespace {

using platform::ReadProfileValue;
using platform::WriteProfileValue;
using platform_test::FileSizeLimit;
using platform_test::HostNames;
using platform_test::MachineTest;
using platform_test::ReadHostFile;
using platform_test::WriteHostFile;
namespace fs = std::filesystem;

// Each line sets up one reading rule: a comment, the same key in a wrong section, a section name
// and a key padded with blanks, double and single quotes, an unmatched quote, an empty value, a
// line with no "=", a commented-out key and a repeat of the section.
const char* const kSample =
    "; install record\r\n"
    "[Other]\r\n"
    "InstallPath=wrong section\r\n"
    "\r\n"
    "[ settings ]\r\n"
    "  installpath   =   C:\\Ferravin Vorns  \r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Half=\"open\r\n"
    "Empty=\r\n"
    "NoEquals\r\n"
    ";Commented=1\r\n"
    "[Settings]\r\n"
    "Later=second section of the same name\r\n";

// Section and key match in any case and with surrounding blanks ignored on both sides. Values lose
// their outer blanks and one pair of matching quotes.
TEST(ProfileText, ReadsAsTheWindowsProfileFunctions) {
  const struct {
    const char* section;
    const char* key;
    std::optional<std::string> value;
  } cases[] = {
      {"Settings", "InstallPath", "C:\\Ferravin Vorns"},  // any case, blanks dropped
      {"SETTINGS", "INSTALLPATH", "C:\\Ferravin Vorns"},
      {" Settings ", " InstallPath ", "C:\\Ferravin Vorns"},
      {"Other", "InstallPath", "wrong section"},
      {"Settings", "Quoted", "  spaced  "},  // quotes removed, inside kept
      {"Settings", "Single", "x"},
      {"Settings", "Half", "\"open"},  // unmatched quote stays
      {"Settings", "Empty", ""},
      {"Settings", "NoEquals", std::nullopt},
      {"Settings", "Commented", std::nullopt},
      {"Settings", ";Commented", std::nullopt},
      {"Settings", "Missing", std::nullopt},
      {"Missing", "InstallPath", std::nullopt},
      {"Settings", "Later", std::nullopt},  // only the first section counts
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadProfileValue(kSample, c.section, c.key), c.value) << c.section << "/" << c.key;
  }
  // Lines ending in a bare LF, and a last line with no newline, read the same as CR LF lines.
  EXPECT_EQ(ReadProfileValue("[S]\nK=lf only\n", "s", "k"), "lf only");
  EXPECT_EQ(ReadProfileValue("[S]\nK=no final newline", "S", "K"), "no final newline");
  EXPECT_EQ(ReadProfileValue("", "S", "K"), std::nullopt);
}

// Every line of the result ends in CR LF, and a replaced line keeps the key spelling stored in the
// file, not the one passed in.
TEST(ProfileText, WritesKeepEveryOtherLine) {
  const struct {
    const char* before;
    const char* section;
    const char* key;
    const char* after;
  } cases[] = {
      // A new file.
      {"", "Settings", "InstallPath", "[Settings]\r\nInstallPath=V\r\n"},
      // Replaced in place, in its stored spelling; LF lines come out CR LF.
      {"; c\n[settings]\nA=1\n  installpath = old \nB=2\n", "Settings", "InstallPath",
       "; c\r\n[settings]\r\nA=1\r\ninstallpath=V\r\nB=2\r\n"},
      // Added at the end of its section, before the blank lines that precede the next one.
      {"[S]\r\nA=1\r\n\r\n\r\n[T]\r\nB=2\r\n", "s", "New",
       "[S]\r\nA=1\r\nNew=V\r\n\r\n\r\n[T]\r\nB=2\r\n"},
      // A new section at the end, also after a last line without a newline.
      {"[S]\r\nA=1", "T", "K", "[S]\r\nA=1\r\n[T]\r\nK=V\r\n"},
      // The first of two keys of the same name, in the first of two sections.
      {"[S]\nK=1\nK=2\n[S]\nK=3\n", "S", "k", "[S]\r\nK=V\r\nK=2\r\n[S]\r\nK=3\r\n"},
      // A key in another section is another key.
      {"[A]\nK=1\n[B]\n", "B", "K", "[A]\r\nK=1\r\n[B]\r\nK=V\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WriteProfileValue(c.before, c.section, c.key, "V"), c.after) << c.before;
  }
}

// Refused: line breaks or a NUL in a value; "=" or a leading ";" in a key, or an empty key; an
// empty section or one holding "]" or a newline. An empty value is allowed.
TEST(ProfileText, RefusesEntriesThatWouldBreakTheFile) {
  EXPECT_TRUE(platform::CheckProfileEntry("Settings", "InstallPath", "C:\\A").ok());
  EXPECT_TRUE(platform::CheckProfileEntry("Settings", "InstallPath", "").ok());
  const struct {
    std::string section, key, value;
  } refused[] = {
      {"S", "K", "two\r\nlines"},
      {"S", "K", "a\nb"},
      {"S", "K", std::string("a\0b", 3)},
      {"S", "A=B", "v"},
      {"S", "", "v"},
      {"S", ";K", "v"},
      {"", "K", "v"},
      {"S]", "K", "v"},
      {"S\n", "K", "v"},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(platform::CheckProfileEntry(c.section, c.key, c.value).error, 52)
        << c.section << "/" << c.key << "/" << c.value;
  }
}

class ProfileFiles : public MachineTest {
 protected:
  fs::path Ini() { return DriveHost('c') / "WINDOWS" / "ferravin.ini"; }
  fs::path WindowsHost() { return DriveHost('c') / "WINDOWS"; }
  // rfind with start 0 only matches at the front, so this is a test for names that begin with the
  // temporary-file prefix.
  bool HasTempFiles() {
    for (const auto& name : HostNames(WindowsHost())) {
      if (name.rfind(".~ferravin-", 0) == 0) return true;
    }
    return false;
  }
};

// The second write spells the path, section and key in other cases. It still finds the same file
// and line, and keeps "[Settings]" and "InstallPath" as first written.
TEST_F(ProfileFiles, WriteThenReadTheInstallRecord) {
  EXPECT_EQ(M().ReadProfileString("C:\\WINDOWS\\ferravin.ini", "Settings", "InstallPath"),
            std::nullopt);  // no file
  ASSERT_TRUE(M().WriteProfileString("C:\\WINDOWS\\ferravin.ini", "Settings", "InstallPath",
                                     "C:\\Ferravin Vorns")
                  .ok());
  EXPECT_EQ(ReadHostFile(Ini()), "[Settings]\r\nInstallPath=C:\\Ferravin Vorns\r\n");
  ASSERT_TRUE(M().WriteProfileString("c:\\windows\\FERRAVIN.INI", "settings", "installpath",
                                     "D:\\GAMES\\FV")
                  .ok());
  EXPECT_EQ(ReadHostFile(Ini()), "[Settings]\r\nInstallPath=D:\\GAMES\\FV\r\n");
  EXPECT_EQ(M().ReadProfileString("C:\\Windows\\Ferravin.ini", "SETTINGS", "INSTALLPATH"),
            "D:\\GAMES\\FV");
  EXPECT_EQ(M().ReadProfileString("C:\\WINDOWS\\ferravin.ini", "Settings", "Other"), std::nullopt);
  EXPECT_EQ(M().ReadProfileString("C:\\WINDOWS\\ferravin.ini", "Other", "InstallPath"),
            std::nullopt);
  // A path on an unknown drive reads as absent rather than as an error.
  EXPECT_EQ(M().ReadProfileString("Q:\\ferravin.ini", "Settings", "InstallPath"), std::nullopt);
  EXPECT_FALSE(HasTempFiles());
}

// The file starts with LF lines and mode 0600. After a rewrite, the lines come out CR LF and the
// mode is unchanged.
TEST_F(ProfileFiles, KeepsTheFilesOtherLinesAndMode) {
  WriteHostFile(Ini(), "[Settings]\nInstallPath=old\nExtra=kept\n[Mine]\nX=1\n");
  fs::permissions(Ini(), fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(
      M().WriteProfileString("C:\\WINDOWS\\ferravin.ini", "Settings", "InstallPath", "new").ok());
  EXPECT_EQ(ReadHostFile(Ini()),
            "[Settings]\r\nInstallPath=new\r\nExtra=kept\r\n[Mine]\r\nX=1\r\n");
  EXPECT_EQ(fs::status(Ini()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// Each failing write reports its own code. The value holding CR LF is refused before B.INI is
// created, so no file appears.
TEST_F(ProfileFiles, WriteFailuresReportAndChangeNothing) {
  WriteHostFile(DriveHost('c') / "RO.INI", "[S]\r\nK=1\r\n");
  fs::permissions(DriveHost('c') / "RO.INI", fs::perms::owner_write, fs::perm_options::remove);
  fs::create_directories(DriveHost('c') / "A.INI");
  const struct {
    const char* file;
    const char* value;
    int error;
  } cases[] = {
      {"C:\\NOFOLDER\\A.INI", "v", 76}, {"C:\\RO.INI", "v", 70},
      {"C:\\A.INI", "v", 75},           {"C:\\", "v", 75},
      {"C:\\B?.INI", "v", 52},          {"Q:\\A.INI", "v", 68},
      {"C:\\B.INI", "a\r\n[X]", 52},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(M().WriteProfileString(c.file, "S", "K", c.value).error, c.error) << c.file;
  }
  EXPECT_EQ(ReadHostFile(DriveHost('c') / "RO.INI"), "[S]\r\nK=1\r\n");
  EXPECT_FALSE(platform_test::HostExists(DriveHost('c') / "B.INI"));
}

// The scope ends the size limit before the checks read the file back. The 64 KiB value cannot fit
// under 4096 bytes, so the write fails and the old bytes must survive whole.
TEST_F(ProfileFiles, AFailedWriteLeavesTheOldFileWholeAndNoTemporaryFile) {
  const std::string old = "[Settings]\r\nInstallPath=C:\\Old\r\n";
  WriteHostFile(Ini(), old);
  platform::Status status;
  {
    FileSizeLimit limit(4096);  // the new file cannot be written whole
    status = M().WriteProfileString("C:\\WINDOWS\\ferravin.ini", "Settings", "Big",
                                    std::string(64 * 1024, 'x'));
  }
  EXPECT_NE(status.error, 0);
  EXPECT_EQ(ReadHostFile(Ini()), old);
  EXPECT_FALSE(HasTempFiles());
}

// The link target keeps its old text, so the write put a new regular file at the name.
TEST_F(ProfileFiles, APlantedLinkIsReplacedNotWrittenThrough) {
  WriteHostFile(Tmp() / "elsewhere.ini", "[Settings]\r\nInstallPath=C:\\Old\r\n");
  fs::create_symlink(Tmp() / "elsewhere.ini", Ini());
  ASSERT_TRUE(
      M().WriteProfileString("C:\\WINDOWS\\ferravin.ini", "Settings", "InstallPath", "C:\\New")
          .ok());
  EXPECT_FALSE(fs::is_symlink(Ini()));
  EXPECT_EQ(ReadHostFile(Ini()), "[Settings]\r\nInstallPath=C:\\New\r\n");
  EXPECT_EQ(ReadHostFile(Tmp() / "elsewhere.ini"), "[Settings]\r\nInstallPath=C:\\Old\r\n");
}

// A link planted at the record's name is no file: the write makes a new record in its place and
// neither reads nor writes what the link points to.
TEST_F(ProfileFiles, ALinkAtTheNameIsNoFileWhenWriting) {
  // The target's mode is set and checked after the write, so the test also proves its permissions
  // were not changed through the link.
  const fs::path secret = Tmp() / "private";
  const std::string secretBytes = "[Secret]\r\nToken=hunter2\r\n";
  WriteHostFile(secret, secretBytes);
  fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(secret, Ini());
  ASSERT_TRUE(
      M().WriteProfileString("C:\\WINDOWS\\ferravin.ini", "Settings", "InstallPath", "C:\\New")
          .ok());
  EXPECT_EQ(ReadHostFile(secret), secretBytes);
  EXPECT_EQ(fs::status(secret).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Ini())));
  EXPECT_EQ(ReadHostFile(Ini()), "[Settings]\r\nInstallPath=C:\\New\r\n");
  EXPECT_FALSE(HasTempFiles());
}

// A profile file that is no regular file (a FIFO, or a link to one) is never waited on: it reads
// as an absent file, and a write puts a new file in its place.
TEST_F(ProfileFiles, AFifoIsNeverWaitedOn) {
  // One FIFO in Tmp() serves as the target of the link case and must still be a FIFO afterwards.
  ASSERT_EQ(mkfifo((Tmp() / "fifo").c_str(), 0600), 0);
  const struct {
    const char* what;
    std::function<void()> plant;
  } cases[] = {
      {"fifo", [&] { ASSERT_EQ(mkfifo(Ini().c_str(), 0600), 0); }},
      {"link to a fifo", [&] { fs::create_symlink(Tmp() / "fifo", Ini()); }},
  };
  for (const auto& c : cases) {
    // Clears what the previous case planted. In the first case there is nothing to remove.
    fs::remove(Ini());
    c.plant();
    // The calls run in a child under a 10-second alarm, so a blocking open ends the child rather
    // than the whole test run. A return of 1 means the FIFO read as a value, and 2 means the write
    // failed.
    const int result = platform_test::RunInChildWithAlarm(
        [&] {
          if (M().ReadProfileString("C:\\WINDOWS\\ferravin.ini", "Settings", "InstallPath")) {
            return 1;
          }
          if (!M().WriteProfileString("C:\\WINDOWS\\ferravin.ini", "Settings", "InstallPath",
                                      "C:\\FV")
                   .ok()) {
            return 2;
          }
          return 0;
        },
        10);
    EXPECT_EQ(result, 0) << c.what;
    // (A FIFO left in place would block the check's own read.)
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(Ini()))) << c.what;
    EXPECT_EQ(ReadHostFile(Ini()), "[Settings]\r\nInstallPath=C:\\FV\r\n") << c.what;
    EXPECT_EQ(fs::status(Tmp() / "fifo").type(), fs::file_type::fifo);
  }
}

// Without root no tmpfs is mounted and the test is skipped. A 256 KiB value cannot fit on the 64
// KiB drive, and the check on the drive's names shows no temporary file was left behind.
TEST_F(ProfileFiles, DiskFullLeavesTheOldFile) {
  if (!MountTmpfsDrive('f', 64 * 1024)) GTEST_SKIP() << "needs root to mount a tmpfs drive";
  WriteHostFile(DriveHost('f') / "A.INI", "[S]\r\nK=old\r\n");
  EXPECT_EQ(M().WriteProfileString("F:\\A.INI", "S", "K", std::string(256 * 1024, 'v')).error, 61);
  EXPECT_EQ(ReadHostFile(DriveHost('f') / "A.INI"), "[S]\r\nK=old\r\n");
  EXPECT_EQ(HostNames(DriveHost('f')), std::vector<std::string>{"A.INI"});
}

}  // namespace
