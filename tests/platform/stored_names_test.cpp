// The names a machine keeps of the large folder where a name was last missing: every change to
// the folder, made by the machine or directly on the host, is seen by the very next lookup.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "machine_fixture.h"

namespace {

using platform_test::HostExists;
using platform_test::MachineTest;
using platform_test::ReadHostFile;
using platform_test::WriteHostFile;
namespace fs = std::filesystem;

// C: holds Games with README.TXT and enough other files to be kept. SetUp looks up a missing
// name there, and every lookup after it looks up names in Games only, so it stays kept.
class StoredNames : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    WriteHostFile(Games() / "README.TXT", "read me");
    Fill(Games());
    ASSERT_EQ(Full("C:\\Games\\NEW.TXT"), "C:\\Games\\NEW.TXT");
  }

  fs::path Games() const { return DriveHost('c') / "Games"; }
  static void Fill(const fs::path& folder) {
    for (int i = 0; i < 100; ++i) WriteHostFile(folder / ("filler" + std::to_string(i)), "");
  }
  std::string Full(const std::string& path) {
    auto full = M().FullPath(path);
    return full.ok() ? full.value : "error " + std::to_string(full.error);
  }
};

TEST_F(StoredNames, SeeEveryChangeMadeDirectlyOnTheHost) {
  const struct {
    const char* what;
    std::function<void()> change;
    const char* path;
    const char* full;
  } steps[] = {
      {"created", [&] { WriteHostFile(Games() / "new.txt", "x"); }, "C:\\Games\\NEW.TXT",
       "C:\\Games\\new.txt"},
      {"renamed", [&] { fs::rename(Games() / "new.txt", Games() / "NeW.txt"); },
       "C:\\Games\\new.txt", "C:\\Games\\NeW.txt"},
      // Of two that differ only in case, the first in byte order.
      {"another case", [&] { WriteHostFile(Games() / "NEW.TXT", "y"); }, "C:\\Games\\new.txt",
       "C:\\Games\\NEW.TXT"},
      {"deleted",
       [&] {
         fs::remove(Games() / "NEW.TXT");
         fs::remove(Games() / "NeW.txt");
       },
       "C:\\Games\\new.txt", "C:\\Games\\new.txt"},
      {"moved in",
       [&] {
         WriteHostFile(Tmp() / "moved.TXT", "z");
         fs::rename(Tmp() / "moved.TXT", Games() / "moved.TXT");
       },
       "C:\\Games\\MOVED.txt", "C:\\Games\\moved.TXT"},
      {"moved out", [&] { fs::rename(Games() / "moved.TXT", Tmp() / "moved.TXT"); },
       "C:\\Games\\MOVED.txt", "C:\\Games\\MOVED.txt"},
      {"folder made", [&] { fs::create_directory(Games() / "sub"); }, "C:\\Games\\SUB",
       "C:\\Games\\sub"},
      // The whole folder replaced by another of the same name.
      {"folder replaced",
       [&] {
         fs::remove_all(Games());
         WriteHostFile(Games() / "readme.txt", "new");
         Fill(Games());
       },
       "C:\\Games\\README.TXT", "C:\\Games\\readme.txt"},
  };
  for (const auto& step : steps) {
    step.change();
    EXPECT_EQ(Full(step.path), step.full) << step.what;
  }
}

TEST_F(StoredNames, OperationsActOnTheNameFoundInAnyCase) {
  WriteHostFile(Games() / "save.dat", "old");
  fs::create_directory(Games() / "data");
  EXPECT_EQ(M().MakeDirectory("C:\\Games\\DATA").error, 75);
  ASSERT_TRUE(M().CopyFile("C:\\Games\\README.TXT", "C:\\Games\\SAVE.DAT").ok());
  EXPECT_EQ(ReadHostFile(Games() / "save.dat"), "read me");
  EXPECT_FALSE(HostExists(Games() / "SAVE.DAT"));
  ASSERT_TRUE(M().DeleteFile("C:\\Games\\Save.Dat").ok());
  EXPECT_FALSE(HostExists(Games() / "save.dat"));
}

TEST_F(StoredNames, SeeTheMachinesOwnChanges) {
  for (int i = 0; i < 50; ++i) {
    const std::string name = "copy" + std::to_string(i) + ".txt";
    ASSERT_TRUE(M().CopyFile("C:\\Games\\README.TXT", "C:\\Games\\" + name).ok());
    EXPECT_EQ(Full("C:\\Games\\COPY" + std::to_string(i) + ".TXT"), "C:\\Games\\" + name);
  }
  ASSERT_TRUE(M().DeleteFile("C:\\Games\\COPY7.TXT").ok());
  EXPECT_EQ(Full("C:\\Games\\COPY7.TXT"), "C:\\Games\\COPY7.TXT");
  ASSERT_TRUE(M().MakeDirectory("C:\\Games\\Sub").ok());
  EXPECT_EQ(M().MakeDirectory("C:\\Games\\SUB").error, 75);
}

// Names looked up in several folders at once, each kept: a change in any of them is seen by the
// next lookup there, however the lookups alternate.
TEST_F(StoredNames, SeeChangesInEachOfSeveralFolders) {
  const std::vector<std::string> folders = {"One", "Two", "Three", "Four", "Five", "Six"};
  for (const auto& folder : folders) fs::create_directory(DriveHost('c') / folder);
  for (int round = 0; round < 3; ++round) {
    for (const auto& folder : folders) {
      const fs::path host = DriveHost('c') / folder;
      const std::string path = "C:\\" + folder + "\\file.txt";
      const std::string spelling = round % 2 ? "FILE.txt" : "file.TXT";
      WriteHostFile(host / spelling, "x");
      EXPECT_EQ(Full(path), "C:\\" + folder + "\\" + spelling) << folder << " " << round;
      fs::remove(host / spelling);
      EXPECT_EQ(Full(path), "C:\\" + folder + "\\file.txt") << folder << " " << round;
    }
  }
}

// A child process inherits the machine and its watch on the host: a change that the child looks
// at is still seen by the parent.
TEST_F(StoredNames, AChildProcessLeavesTheParentsViewIntact) {
  WriteHostFile(Games() / "new.txt", "x");
  std::fflush(nullptr);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(Full("C:\\Games\\NEW.TXT") == "C:\\Games\\new.txt" ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Full("C:\\Games\\NEW.TXT"), "C:\\Games\\new.txt");
}

}  // namespace
