/*
 * Each MachineTest owns a TempDir whose folder holds the machine root and a program folder. SetUp
 * opens an EmulatedMachine on them, and TearDown drops that machine before detaching any tmpfs the
 * test mounted. The other helpers work on the host side or in child processes: plain file writes
 * and reads, sorted listings, link-aware existence, a temporary file size limit, and running an
 * action as an unprivileged user or under an alarm.
 */
#include "machine_fixture.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace platform_test {

TempDir::TempDir() {
  // mkdtemp replaces the trailing XXXXXX in place and creates the folder, so each test gets a
  // folder no other run shares.
  std::string pattern = (fs::temp_directory_path() / "ferravin-platform-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Folders a test left read-only would stop the removal.
  for (auto it = fs::recursive_directory_iterator(path_, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Links are skipped so that permissions are never changed on whatever a link points to.
    if (!it->is_symlink(ec)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
  }
  // Errors go to ec so that the destructor never throws.
  fs::remove_all(path_, ec);
}

void WriteHostFile(const fs::path& path, const std::string& content) {
  // Missing parent folders are made so a test can write a deep path in one call.
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  // ASSERT only returns from this helper, so the caller keeps running after a failed write, though
  // the failure is recorded.
  ASSERT_TRUE(out.good()) << path;
}

std::string ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

platform::Result<std::vector<std::string>> ListFiles(platform::Platform& machine,
                                                     const std::string& path) {
  auto folder = machine.OpenFolder(path);
  // The error of the open is passed on unchanged.
  if (!folder.ok()) return platform::Result<std::vector<std::string>>::Fail(folder.error);
  return folder.value->Files();
}

std::vector<std::string> HostNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool HostExists(const fs::path& path) {
  std::error_code ec;
  // symlink_status describes the link itself, so a dangling link counts as existing; the error
  // code keeps a missing path from throwing.
  return fs::exists(fs::symlink_status(path, ec));
}

void MachineTest::SetUp() {
  // The program folder starts outside the root, so by default it becomes a drive of its own.
  programDir_ = Tmp() / "dist";
  fs::create_directories(programDir_ / "win32");
  Reopen();
}

void MachineTest::TearDown() {
  // The machine is released before any mount is detached; MNT_DETACH lets the unmount go through
  // even while the mount is still busy.
  machine_.reset();
  for (const auto& mount : mounts_) umount2(mount.c_str(), MNT_DETACH);
}

void MachineTest::Reopen() {
  // The old machine is released before the new one opens, so whatever it held, its claim included,
  // is gone when the new one starts.
  machine_.reset();
  machine_ = platform::EmulatedMachine::Open(Root(), programDir_);
  ASSERT_NE(machine_, nullptr);
}

void MachineTest::Reopen(const fs::path& programDir) {
  programDir_ = programDir;
  Reopen();
}

fs::path MachineTest::DriveHost(char letter) const {
  // Drive folders are named by the lower-case letter, so 'C' and 'c' both give <root>/c.
  return Root() / std::string(1, static_cast<char>(std::tolower(letter)));
}

fs::path MachineTest::Host(const std::string& windowsPath) {
  auto result = machine_->HostPath(windowsPath);
  // EXPECT rather than ASSERT so the helper can return a value; on failure the test goes on with
  // whatever path the result holds.
  EXPECT_TRUE(result.ok()) << windowsPath << " gave " << result.error;
  return result.value;
}

bool MachineTest::MountTmpfsDrive(char letter, std::size_t bytes) {
  if (geteuid() != 0) return false;
  fs::path folder = DriveHost(letter);
  fs::create_directories(folder);
  std::string options = "size=" + std::to_string(bytes);
  if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) return false;
  // Kept so that TearDown can detach it.
  mounts_.push_back(folder);
  return true;
}

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
  rlimit limit{};
  // Only the soft limit changes; the hard limit stays, so the soft limit can be raised back later.
  getrlimit(RLIMIT_FSIZE, &limit);
  previousSoft_ = limit.rlim_cur;
  limit.rlim_cur = bytes;
  // SIGXFSZ would otherwise end the process at the first write past the limit; while it is
  // ignored, that write fails with EFBIG instead.
  previousHandler_ = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit limit{};
  // Read again so that the hard limit now in force is kept while the soft limit is put back.
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = previousSoft_;
  setrlimit(RLIMIT_FSIZE, &limit);
  signal(SIGXFSZ, previousHandler_);
}

int RunUnprivileged(const std::function<int()>& action, const std::vector<fs::path>& openFolders) {
  if (geteuid() != 0) return action();
  for (const auto& folder : openFolders) {
    // The unprivileged child needs read and search rights on these folders to reach what lies
    // below them.
    fs::permissions(folder, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  }
  pid_t child = fork();
  if (child == 0) {
    // The group is dropped before the user, since a process that is no longer root cannot change
    // its group; either failure ends the child with 255.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(255);
    _exit(action());
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal gives -1, which no exit status can equal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunInChildWithAlarm(const std::function<int()>& action, unsigned seconds) {
  // Output still buffered is flushed first so it is not copied into the child and printed again
  // there.
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    // The default action of SIGALRM ends the child, so an action that blocks ends with it and the
    // parent gets -1 instead of waiting forever.
    signal(SIGALRM, SIG_DFL);
    alarm(seconds);
    _exit(action());
  }
  int status = 0;
  // A failed wait also counts as failure.
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace platform_test
