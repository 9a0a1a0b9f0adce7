// A copy killed in the middle of a file, by the path form and by an opened folder, into a free
// name and over an earlier file: the name holds nothing or the earlier file, never part of the
// new one, and no other visible name is left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "machine_fixture.h"

namespace {

using platform_test::HostExists;
using platform_test::MachineTest;
using platform_test::ReadHostFile;
using platform_test::WriteHostFile;
namespace fs = std::filesystem;

constexpr std::size_t kFileBytes = std::size_t{4} << 20;

// Runs work in a child process that the system kills (SIGXFSZ) once it writes past half of a
// file's size: a kill that lands in the middle of the file, every time. The child's own answer is
// never reached; what counts is what it leaves on the disk.
void KilledMidFile(const std::function<void()>& work) {
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{kFileBytes / 2, kFileBytes / 2};
    setrlimit(RLIMIT_FSIZE, &limit);
    work();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the copy was to be killed mid-file";
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
}

TEST_F(MachineTest, ACopyKilledMidFileLeavesNothingOrTheEarlierFileUnderItsName) {
  struct Case {
    const char* name;
    bool earlier;       // a file of the name is there before the copy
    bool openedFolder;  // copied by an opened folder rather than by path
  };
  const Case cases[] = {
      {"a free name, by path", false, false},
      {"a free name, in an opened folder", false, true},
      {"an earlier file, by path", true, false},
      {"an earlier file, in an opened folder", true, true},
  };
  const std::string big(kFileBytes, 'n');
  WriteHostFile(Host("C:\\SRC\\BIG.DAT"), big);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Host("C:\\DEST"));
    fs::create_directories(Host("C:\\DEST"));
    if (c.earlier) WriteHostFile(Host("C:\\DEST") / "BIG.DAT", "the earlier file");

    KilledMidFile([&] {
      if (!c.openedFolder) {
        (void)M().CopyFile("C:\\SRC\\BIG.DAT", "C:\\DEST\\BIG.DAT");
        return;
      }
      auto source = M().OpenFolder("C:\\SRC");
      auto target = M().OpenFolder("C:\\DEST");
      if (source.ok() && target.ok()) (void)source.value->CopyFile("BIG.DAT", *target.value);
    });

    const fs::path copy = Host("C:\\DEST") / "BIG.DAT";
    if (c.earlier) {
      EXPECT_EQ(ReadHostFile(copy), "the earlier file");
    } else {
      EXPECT_FALSE(HostExists(copy));
    }
    // Nothing else visible was left: a temporary file, if any, is hidden.
    for (const auto& entry : fs::directory_iterator(Host("C:\\DEST"))) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "BIG.DAT" || name.front() == '.') << name;
    }
  }
}

}  // namespace

namespace {

// A process id that no process has now: a child that has ended and been reaped.
pid_t EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

}  // namespace

// A power cut between naming a replacement and renaming it over its target leaves a hidden
// temporary file; the next setup that replaces a file in that folder takes it away, and nothing
// else: not a running setup's, not a link, not a file of another name.
TEST_F(MachineTest, AReplacementSweepsAwayTheTemporaryFilesOfAnEndedSetup) {
  const fs::path dest = Host("C:\\DEST");
  fs::create_directories(dest);
  const std::string ended = ".~ferravin-" + std::to_string(EndedProcess()) + "-7-12345";
  const std::string running = ".~ferravin-" + std::to_string(getppid()) + "-7-12345";
  const std::string linked = ".~ferravin-" + std::to_string(EndedProcess()) + "-8-12345";
  WriteHostFile(dest / ended, "left by a power cut");
  WriteHostFile(dest / running, "another setup's, still at work");
  WriteHostFile(dest / ".~ferravin-notes", "the user's");
  fs::create_symlink(dest / ".~ferravin-notes", dest / linked);
  WriteHostFile(dest / "GAME.DAT", "old");
  WriteHostFile(Host("C:\\SRC\\GAME.DAT"), "new");

  ASSERT_TRUE(M().CopyFile("C:\\SRC\\GAME.DAT", "C:\\DEST\\GAME.DAT").ok());

  EXPECT_EQ(ReadHostFile(dest / "GAME.DAT"), "new");
  EXPECT_FALSE(HostExists(dest / ended));
  EXPECT_EQ(ReadHostFile(dest / running), "another setup's, still at work");
  EXPECT_EQ(ReadHostFile(dest / ".~ferravin-notes"), "the user's");
  EXPECT_TRUE(HostExists(dest / linked));
}
