/*
 * Exercises the platform's file operations against real host folders, one per drive. A failing
 * call returns a numbered error and must leave the disk as it was. Copies are checked for content,
 * holes, attributes, times and leftover temporary files. Links planted on the host are either
 * refused or acted on as links, never followed to their target. Cases that need root or a file
 * system that keeps holes skip themselves otherwise.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>

#include "machine_fixture.h"
#include "platform/emulated/file_descriptor.h"

namespace {

using platform_test::FileSizeLimit;
using platform_test::HostExists;
using platform_test::HostNames;
using platform_test::MachineTest;
using platform_test::ReadHostFile;
using platform_test::WriteHostFile;
namespace fs = std::filesystem;
using platform::FileDescriptor;

// Only the owner's write bit decides, and MakeReadOnly clears that bit among the others.
bool IsReadOnly(const fs::path& path) {
  return (fs::status(path).permissions() & fs::perms::owner_write) == fs::perms::none;
}

void MakeReadOnly(const fs::path& path) {
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

// Any name starting with this prefix counts as a leftover temporary copy in the checks below.
bool HasTempFiles(const fs::path& folder) {
  for (const auto& name : HostNames(folder)) {
    if (name.rfind(".~ferravin-", 0) == 0) return true;
  }
  return false;
}

// C: holds GAMES (a folder), GAMES\README.TXT, FULL (a folder with one file), LOCKED.TXT
// (read-only), and E: is a link to a missing folder (not ready).
class FileOperations : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    WriteHostFile(DriveHost('c') / "GAMES" / "README.TXT", "read me\r\n");
    WriteHostFile(DriveHost('c') / "FULL" / "x", "x");
    WriteHostFile(DriveHost('c') / "LOCKED.TXT", "locked");
    MakeReadOnly(DriveHost('c') / "LOCKED.TXT");
    // E: becomes a link to a folder that never exists, so the drive is present but cannot be read.
    fs::create_directory_symlink(Tmp() / "no disc", Root() / "e");
  }
};

// Each case runs on the fresh machine. Lookups ignore case, so c:\games clashes just like GAMES.
// Deleting a folder answers 53, like a missing file, while removing a file as a directory answers
// 76, like a missing path.
TEST_F(FileOperations, ReportTheErrorNumbersOfTheRunTime) {
  using Op = std::function<platform::Status(platform::Platform&)>;
  const struct {
    const char* what;
    Op op;
    int error;
  } cases[] = {
      {"mkdir existing dir", [](auto& m) { return m.MakeDirectory("C:\\GAMES"); }, 75},
      {"mkdir other case", [](auto& m) { return m.MakeDirectory("c:\\games"); }, 75},
      {"mkdir existing file", [](auto& m) { return m.MakeDirectory("C:\\GAMES\\README.TXT"); }, 75},
      {"mkdir root", [](auto& m) { return m.MakeDirectory("C:\\"); }, 75},
      {"mkdir missing parent", [](auto& m) { return m.MakeDirectory("C:\\NO\\NEW"); }, 76},
      {"mkdir under a file", [](auto& m) { return m.MakeDirectory("C:\\LOCKED.TXT\\X"); }, 76},
      {"mkdir empty", [](auto& m) { return m.MakeDirectory(""); }, 76},
      {"mkdir refused", [](auto& m) { return m.MakeDirectory("C:\\A*"); }, 52},
      {"mkdir device", [](auto& m) { return m.MakeDirectory("C:\\GAMES\\aux"); }, 52},
      {"mkdir no drive", [](auto& m) { return m.MakeDirectory("Q:\\NEW"); }, 68},
      {"mkdir not ready", [](auto& m) { return m.MakeDirectory("E:\\NEW"); }, 71},
      {"copy missing source",
       [](auto& m) { return m.CopyFile("C:\\GAMES\\NONE.TXT", "C:\\X.TXT"); }, 53},
      {"copy source folder missing",
       [](auto& m) { return m.CopyFile("C:\\NONE\\A.TXT", "C:\\X.TXT"); }, 76},
      {"copy a folder", [](auto& m) { return m.CopyFile("C:\\GAMES", "C:\\X.TXT"); }, 75},
      {"copy onto folder", [](auto& m) { return m.CopyFile("C:\\GAMES\\README.TXT", "C:\\FULL"); },
       75},
      {"copy target folder missing",
       [](auto& m) { return m.CopyFile("C:\\GAMES\\README.TXT", "C:\\NONE\\R.TXT"); }, 76},
      {"copy onto read-only",
       [](auto& m) { return m.CopyFile("C:\\GAMES\\README.TXT", "C:\\LOCKED.TXT"); }, 70},
      {"copy to no drive", [](auto& m) { return m.CopyFile("C:\\GAMES\\README.TXT", "Q:\\R"); },
       68},
      {"copy from not ready", [](auto& m) { return m.CopyFile("E:\\R", "C:\\R"); }, 71},
      {"delete missing", [](auto& m) { return m.DeleteFile("C:\\GAMES\\NONE.TXT"); }, 53},
      {"delete folder missing", [](auto& m) { return m.DeleteFile("C:\\NONE\\A.TXT"); }, 76},
      {"delete a folder", [](auto& m) { return m.DeleteFile("C:\\GAMES"); }, 53},
      {"delete read-only", [](auto& m) { return m.DeleteFile("C:\\LOCKED.TXT"); }, 70},
      {"delete refused", [](auto& m) { return m.DeleteFile("C:\\GAMES\\a>b"); }, 52},
      {"rmdir not empty", [](auto& m) { return m.RemoveDirectory("C:\\FULL"); }, 75},
      {"rmdir missing", [](auto& m) { return m.RemoveDirectory("C:\\NONE"); }, 76},
      {"rmdir a file", [](auto& m) { return m.RemoveDirectory("C:\\LOCKED.TXT"); }, 76},
      {"rmdir a root", [](auto& m) { return m.RemoveDirectory("C:\\"); }, 75},
      {"rmdir via dotdot", [](auto& m) { return m.RemoveDirectory("C:\\GAMES\\..\\.."); }, 75},
      {"attributes missing", [](auto& m) { return m.SetNormalAttributes("C:\\NONE.TXT"); }, 53},
      {"chdir missing", [](auto& m) { return m.ChangeDirectory("C:\\NONE"); }, 76},
      {"chdir not ready", [](auto& m) { return m.ChangeDirectory("E:\\"); }, 71},
  };
  // Only the error number is compared; a case that wrongly succeeded would change the disk and
  // fail the listing checks that follow.
  for (const auto& c : cases) EXPECT_EQ(c.op(M()).error, c.error) << c.what;

  // Nothing above changed the disk.
  EXPECT_EQ(HostNames(DriveHost('c')),
            (std::vector<std::string>{"FULL", "GAMES", "LOCKED.TXT", "WINDOWS"}));
  EXPECT_EQ(ReadHostFile(DriveHost('c') / "LOCKED.TXT"), "locked");
  EXPECT_EQ(M().ExistingDirectory("C:\\NONE").error, 76);
  EXPECT_EQ(M().ExistingDirectory("C:\\LOCKED.TXT").error, 76);
  // The found directory comes back in its stored case and without the trailing backslash.
  EXPECT_EQ(M().ExistingDirectory("c:\\games\\").value, "C:\\GAMES");
  EXPECT_EQ(platform_test::ListFiles(M(), "C:\\NONE").error, 76);
  EXPECT_EQ(M().Subdirectories("C:\\LOCKED.TXT").error, 76);
}

TEST_F(FileOperations, MakeAndRemoveDirectories) {
  ASSERT_TRUE(M().MakeDirectory("C:\\Ferravin Vorns").ok());
  EXPECT_TRUE(fs::is_directory(DriveHost('c') / "Ferravin Vorns"));
  ASSERT_TRUE(M().ChangeDrive('C').ok());
  // The upper-case name reaches the mixed-case folder just made, and the rooted path without a
  // drive resolves against the current drive C:.
  ASSERT_TRUE(M().ChangeDirectory("\\FERRAVIN VORNS").ok());
  ASSERT_TRUE(M().MakeDirectory("Data").ok());  // relative to the current directory
  EXPECT_TRUE(fs::is_directory(DriveHost('c') / "Ferravin Vorns" / "Data"));

  EXPECT_TRUE(M().RemoveDirectory("C:\\ferravin vorns\\DATA").ok());
  EXPECT_FALSE(HostExists(DriveHost('c') / "Ferravin Vorns" / "Data"));
}

TEST_F(FileOperations, RemoveDirectoryNeverFollowsALink) {
  fs::create_directories(Tmp() / "elsewhere");
  fs::create_directory_symlink(Tmp() / "elsewhere", DriveHost('c') / "LINK");
  // A link to a directory is not removed as a directory: the call fails with 76, and both the link
  // and its target stay.
  EXPECT_EQ(M().RemoveDirectory("C:\\LINK").error, 76);
  EXPECT_TRUE(HostExists(DriveHost('c') / "LINK"));
  EXPECT_TRUE(fs::is_directory(Tmp() / "elsewhere"));
}

// The lower-case target name matches OLD.TXT, so the copy overwrites that entry instead of adding
// a second name.
TEST_F(FileOperations, CopyReplacesAnExistingFile) {
  WriteHostFile(DriveHost('c') / "OLD.TXT", "an older and longer text");
  ASSERT_TRUE(M().CopyFile("C:\\GAMES\\README.TXT", "C:\\old.txt").ok());
  EXPECT_EQ(ReadHostFile(DriveHost('c') / "OLD.TXT"), "read me\r\n");
  EXPECT_FALSE(HostExists(DriveHost('c') / "old.txt"));  // matched in the stored case
  EXPECT_FALSE(HasTempFiles(DriveHost('c')));
}

TEST_F(FileOperations, CopyReplacesAPlantedLinkAndLeavesItsTarget) {
  WriteHostFile(Tmp() / "precious", "do not touch");
  fs::create_symlink(Tmp() / "precious", DriveHost('c') / "TARGET.TXT");
  ASSERT_TRUE(M().CopyFile("C:\\GAMES\\README.TXT", "C:\\TARGET.TXT").ok());
  // The copy swaps the link for a regular file instead of writing through it.
  EXPECT_FALSE(fs::is_symlink(DriveHost('c') / "TARGET.TXT"));
  EXPECT_EQ(ReadHostFile(DriveHost('c') / "TARGET.TXT"), "read me\r\n");
  EXPECT_EQ(ReadHostFile(Tmp() / "precious"), "do not touch");
}

TEST_F(FileOperations, CopyOfALargeFileIsByteIdentical) {
  // The size is not a whole number of MiB, and the content comes from seeded random bytes, so each
  // run repeats exactly.
  std::string content(5 * 1024 * 1024 + 12345, '\0');
  std::mt19937 random(42);
  for (char& c : content) c = static_cast<char>(random());
  WriteHostFile(DriveHost('c') / "BIG.BIN", content);
  ASSERT_TRUE(M().CopyFile("C:\\BIG.BIN", "D:\\BIG.BIN").ok());  // to another host folder
  // programDir_ is the host folder behind D:, so the first copy crossed host folders.
  EXPECT_TRUE(ReadHostFile(programDir_ / "BIG.BIN") == content);
  ASSERT_TRUE(M().CopyFile("D:\\BIG.BIN", "C:\\GAMES\\BIG2.BIN").ok());
  EXPECT_TRUE(ReadHostFile(DriveHost('c') / "GAMES" / "BIG2.BIN") == content);
}

// A sparse file stays sparse, as cp keeps it: its holes, in the middle and at the end, take no
// room in the copy, whether the copy goes to a free name or replaces a file.
TEST_F(FileOperations, CopyKeepsTheHolesOfASparseFile) {
  constexpr off_t kMiB = 1024 * 1024;
  const std::string data(64 * 1024, 'd');
  const fs::path source = DriveHost('c') / "SPARSE.BIN";
  {
    FileDescriptor fd(open(source.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    ASSERT_TRUE(fd.valid());
    ASSERT_EQ(pwrite(fd.get(), data.data(), data.size(), 0), static_cast<ssize_t>(data.size()));
    ASSERT_EQ(pwrite(fd.get(), data.data(), data.size(), 3 * kMiB),
              static_cast<ssize_t>(data.size()));
    ASSERT_EQ(ftruncate(fd.get(), 6 * kMiB), 0);  // and a hole at the end
  }
  // st_blocks counts 512-byte units, so this gives the room the file really takes on the host.
  const auto allocated = [](const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return static_cast<off_t>(st.st_blocks) * 512;
  };
  // Only 128 KiB of data was written, so a source taking over 1 MiB means the host filled the
  // holes, and the check would prove nothing.
  if (allocated(source) > kMiB) GTEST_SKIP() << "the host file system keeps no holes";
  WriteHostFile(DriveHost('c') / "GAMES" / "OLD.BIN", "an older file");
  // The copy runs once to a free name and once over the existing OLD.BIN.
  for (const char* target : {"C:\\GAMES\\NEW.BIN", "C:\\GAMES\\OLD.BIN"}) {
    ASSERT_TRUE(M().CopyFile("C:\\SPARSE.BIN", target).ok()) << target;
    const fs::path copy = Host(target);
    EXPECT_EQ(fs::file_size(copy), static_cast<std::uintmax_t>(6 * kMiB)) << target;
    EXPECT_LE(allocated(copy), kMiB) << target;
    EXPECT_TRUE(ReadHostFile(copy) == ReadHostFile(source)) << target;
  }
}

TEST_F(FileOperations, CopyKeepsReadOnlyAndNormalAttributesClearIt) {
  ASSERT_TRUE(M().CopyFile("C:\\LOCKED.TXT", "C:\\GAMES\\COPY.TXT").ok());
  fs::path copy = DriveHost('c') / "GAMES" / "COPY.TXT";
  EXPECT_TRUE(IsReadOnly(copy));
  EXPECT_EQ(ReadHostFile(copy), "locked");
  // Clearing the attributes is what lets the delete below succeed; the error table shows a
  // read-only file refusing deletion with 70.
  ASSERT_TRUE(M().SetNormalAttributes("C:\\GAMES\\COPY.TXT").ok());
  EXPECT_FALSE(IsReadOnly(copy));
  ASSERT_TRUE(M().SetNormalAttributes("C:\\GAMES\\COPY.TXT").ok());  // already normal
  EXPECT_TRUE(M().DeleteFile("C:\\GAMES\\COPY.TXT").ok());
  EXPECT_FALSE(HostExists(copy));
}

TEST_F(FileOperations, CopyKeepsTheModificationTimeAndLeavesNoTemporaryFile) {
  // The time is set four hundred days back, so a copy stamped with the time of writing would be
  // caught.
  const auto then = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  fs::last_write_time(DriveHost('c') / "GAMES" / "README.TXT", then);
  ASSERT_TRUE(M().CopyFile("C:\\GAMES\\README.TXT", "C:\\FULL\\NEW.TXT").ok());
  EXPECT_EQ(fs::last_write_time(DriveHost('c') / "FULL" / "NEW.TXT"), then);
  // Only the new file and the existing one are listed, so no temporary name remains.
  EXPECT_EQ(HostNames(DriveHost('c') / "FULL"), (std::vector<std::string>{"NEW.TXT", "x"}));
}

TEST_F(FileOperations, FailedCopyLeavesTheOldTargetAndNoTemporaryFile) {
  // The 256 KiB source is four times the write limit set below, so the copy must fail partway.
  WriteHostFile(DriveHost('c') / "BIG.BIN", std::string(256 * 1024, 'n'));
  WriteHostFile(DriveHost('c') / "GAMES" / "BIG.BIN", "old");
  platform::Status status;
  {
    FileSizeLimit limit(64 * 1024);  // writing past 64 KiB fails with EFBIG
    status = M().CopyFile("C:\\BIG.BIN", "C:\\GAMES\\BIG.BIN");
  }
  EXPECT_EQ(status.error, 57);
  // Replacement is all or nothing: the old target keeps its text.
  EXPECT_EQ(ReadHostFile(DriveHost('c') / "GAMES" / "BIG.BIN"), "old");
  EXPECT_FALSE(HasTempFiles(DriveHost('c') / "GAMES"));
}

// This is the same failure with no file to replace: not even a partial BIG.BIN may remain.
TEST_F(FileOperations, FailedCopyToANewNameLeavesNothingBehind) {
  WriteHostFile(DriveHost('c') / "BIG.BIN", std::string(256 * 1024, 'n'));
  fs::create_directories(DriveHost('c') / "GAMES");
  platform::Status status;
  {
    FileSizeLimit limit(64 * 1024);
    status = M().CopyFile("C:\\BIG.BIN", "C:\\GAMES\\BIG.BIN");
  }
  EXPECT_EQ(status.error, 57);
  EXPECT_FALSE(HostExists(DriveHost('c') / "GAMES" / "BIG.BIN"));
  EXPECT_FALSE(HasTempFiles(DriveHost('c') / "GAMES"));
}

// DeleteFile removes each kind of link itself, whether it points to a file, to a folder or to
// nothing, and leaves what it points at.
TEST_F(FileOperations, DeleteRemovesALinkNotItsTarget) {
  WriteHostFile(Tmp() / "precious", "kept");
  fs::create_symlink(Tmp() / "precious", DriveHost('c') / "LINK.TXT");
  fs::create_directories(Tmp() / "folder");
  fs::create_directory_symlink(Tmp() / "folder", DriveHost('c') / "DIRLINK");
  fs::create_symlink(Tmp() / "gone", DriveHost('c') / "DANGLING");
  MakeReadOnly(Tmp() / "precious");  // the link is deleted even so

  EXPECT_TRUE(M().DeleteFile("C:\\link.txt").ok());
  EXPECT_TRUE(M().DeleteFile("C:\\DIRLINK").ok());
  EXPECT_TRUE(M().DeleteFile("C:\\DANGLING").ok());
  EXPECT_FALSE(HostExists(DriveHost('c') / "LINK.TXT"));
  EXPECT_FALSE(HostExists(DriveHost('c') / "DIRLINK"));
  EXPECT_FALSE(HostExists(DriveHost('c') / "DANGLING"));
  EXPECT_EQ(ReadHostFile(Tmp() / "precious"), "kept");
  EXPECT_TRUE(fs::is_directory(Tmp() / "folder"));
}

// Clearing attributes through a link leaves the read-only target as it was, while a real folder
// does lose its read-only state.
TEST_F(FileOperations, SetNormalAttributesLeavesWhatALinkPointsTo) {
  WriteHostFile(Tmp() / "outside", "x");
  MakeReadOnly(Tmp() / "outside");
  fs::create_symlink(Tmp() / "outside", DriveHost('c') / "LINK.TXT");
  EXPECT_TRUE(M().SetNormalAttributes("C:\\LINK.TXT").ok());
  EXPECT_TRUE(IsReadOnly(Tmp() / "outside"));
  // A folder can be made writable too.
  MakeReadOnly(DriveHost('c') / "FULL");
  EXPECT_TRUE(M().SetNormalAttributes("C:\\FULL").ok());
  EXPECT_FALSE(IsReadOnly(DriveHost('c') / "FULL"));
}

// Dotted names, the broken link and the name that code page 1252 cannot hold are left out, and
// café comes back converted to 1252. The order matches comparing upper-case forms, which puts _
// (0x5F) after Z (0x5A).
TEST_F(FileOperations, ListsFilesAndFoldersWithoutHiddenOnesInCaseInsensitiveOrder) {
  fs::path dir = DriveHost('c') / "LIST";
  for (const char* name : {"b.txt", "A.TXT", "c.TXT", "a.txt", ".hidden", "_under", "Z"}) {
    WriteHostFile(dir / name, "x");
  }
  for (const char* name : {"sub", "Beta", ".git", "alpha"}) fs::create_directories(dir / name);
  fs::create_symlink(dir / "b.txt", dir / "Link.txt");
  fs::create_directory_symlink(dir / "sub", dir / "LinkDir");
  fs::create_symlink(dir / "missing", dir / "broken");
  WriteHostFile(dir /
                    "\xC5\x81"
                    "odz.txt",
                "a name outside the code page");
  WriteHostFile(dir / "caf\xC3\xA9.txt", "x");

  auto files = platform_test::ListFiles(M(), "C:\\list");
  ASSERT_TRUE(files.ok());
  // a.txt is the same entry as A.TXT on the machine, shown once by the name that reaches it.
  EXPECT_EQ(files.value, (std::vector<std::string>{"A.TXT", "b.txt", "c.TXT", "caf\xE9.txt",
                                                   "Link.txt", "Z", "_under"}));
  // A trailing backslash is accepted, and the directory link is listed among the folders.
  auto dirs = M().Subdirectories("C:\\LIST\\");
  ASSERT_TRUE(dirs.ok());
  EXPECT_EQ(dirs.value, (std::vector<std::string>{"alpha", "Beta", "LinkDir", "sub"}));
}

TEST_F(FileOperations, UnwritableFoldersGivePermissionDenied) {
  fs::path locked = DriveHost('c') / "RO";
  fs::create_directories(locked);
  MakeReadOnly(locked);
  auto& m = M();
  // Each operation runs through RunUnprivileged, and only its error number is returned.
  const auto run = [&](const std::function<platform::Status()>& op) {
    return platform_test::RunUnprivileged(
        [&] { return op().error; },
        {Tmp(), Root(), DriveHost('c'), DriveHost('c') / "GAMES", locked});
  };
  EXPECT_EQ(run([&] { return m.MakeDirectory("C:\\RO\\NEW"); }), 70);
  EXPECT_EQ(run([&] { return m.CopyFile("C:\\GAMES\\README.TXT", "C:\\RO\\R.TXT"); }), 70);
  EXPECT_EQ(run([&] { return m.WriteProfileString("C:\\RO\\A.INI", "S", "K", "V"); }), 70);
  // None of the three refused writes left anything in the read-only folder.
  EXPECT_TRUE(fs::is_empty(locked));
}

TEST_F(FileOperations, DiskFullIsReportedAndCleanedUp) {
  // The 1 MiB tmpfs drive F: cannot hold the 3 MiB source, so the copy fails with 61. It must
  // still leave F:'s old BIG.BIN and no temporary file.
  if (!MountTmpfsDrive('f', 1024 * 1024)) GTEST_SKIP() << "needs root to mount a tmpfs drive";
  WriteHostFile(DriveHost('c') / "BIG.BIN", std::string(3 * 1024 * 1024, 'b'));
  WriteHostFile(DriveHost('f') / "BIG.BIN", "old");
  EXPECT_EQ(M().CopyFile("C:\\BIG.BIN", "F:\\BIG.BIN").error, 61);
  EXPECT_EQ(ReadHostFile(DriveHost('f') / "BIG.BIN"), "old");
  EXPECT_FALSE(HasTempFiles(DriveHost('f')));
}

}  // namespace
