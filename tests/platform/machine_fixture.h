// Fixtures of the platform tests: a temporary host folder per test with an emulated machine root
// in it, host-side file helpers, and ways to provoke real faults (a file size limit, an
// unprivileged child process, a small tmpfs drive).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/emulated/emulated_machine.h"

namespace platform_test {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed (with everything in it) at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void WriteHostFile(const fs::path& path, const std::string& content);
std::string ReadHostFile(const fs::path& path);
// Names in a host folder, hidden ones included, sorted.
std::vector<std::string> HostNames(const fs::path& folder);
bool HostExists(const fs::path& path);  // without following a link
// The files of a folder of the machine as the setup lists them: through the folder opened once.
platform::Result<std::vector<std::string>> ListFiles(platform::Platform& machine,
                                                     const std::string& path);

// A machine in a temporary folder: root <tmp>/machine (made on first start), the program folder
// <tmp>/dist outside every drive unless a test reopens it elsewhere.
class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  platform::EmulatedMachine& M() { return *machine_; }
  // Opens the machine afresh, optionally with another program folder.
  void Reopen();
  void Reopen(const fs::path& programDir);

  const fs::path& Tmp() const { return tmp_.path(); }
  fs::path Root() const { return Tmp() / "machine"; }
  fs::path DriveHost(char letter) const;
  // Host path of a Windows path, which must resolve.
  fs::path Host(const std::string& windowsPath);

  // Mounts a tmpfs of the given size as drive letter (as root only); false when not possible.
  bool MountTmpfsDrive(char letter, std::size_t bytes);

  fs::path programDir_;

 private:
  TempDir tmp_;
  std::unique_ptr<platform::EmulatedMachine> machine_;
  std::vector<fs::path> mounts_;
};

// Lowers the soft limit on the size of files this process writes, so that writing past it fails
// with EFBIG; restored at the end of the scope.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  std::uint64_t previousSoft_;
  void (*previousHandler_)(int);
};

// Runs action in a child process as an unprivileged user (nobody) when running as root, else in
// this process; returns what it returned. Folders the child must pass are opened to everyone.
int RunUnprivileged(const std::function<int()>& action, const std::vector<fs::path>& openFolders);

// Runs action in a child process that an alarm ends after the given seconds, so that a call that
// blocks fails the test instead of hanging it; what action returned, or -1 when the child was
// ended by a signal (the alarm included).
int RunInChildWithAlarm(const std::function<int()>& action, unsigned seconds);

}  // namespace platform_test
