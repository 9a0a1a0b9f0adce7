#include "platform/emulated/replacement_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <set>
#include <utility>

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr int kNameAttempts = 100;

// An unnamed file is given a name by linking its /proc/self/fd entry, so it needs /proc.
bool CanNameUnnamedFiles() {
  static const bool usable = access("/proc/self/fd", X_OK) == 0;
  return usable;
}

// A hidden name that no other file is likely to have: the process, a counter and a random number
// from a generator seeded once per thread.
std::string TempName() {
  static std::atomic<unsigned> counter{0};
  thread_local std::mt19937_64 random{std::random_device{}()};
  return std::string(kTempPrefix) + std::to_string(getpid()) + "-" + std::to_string(counter++) +
         "-" + std::to_string(random());
}

// The process that made a temporary file, from its name; 0 when the name is not one of ours.
pid_t MakerOf(const char* name) {
  const std::size_t prefix = std::strlen(kTempPrefix);
  if (std::strncmp(name, kTempPrefix, prefix) != 0) return 0;
  char* end = nullptr;
  const long pid = std::strtol(name + prefix, &end, 10);
  if (end == name + prefix || *end != '-' || pid <= 0) return 0;
  return static_cast<pid_t>(pid);
}

// Removes the temporary files that a setup no longer running left in the folder: a power cut that
// fell between naming a replacement and renaming it over its target leaves one behind. Only
// regular files of our temporary names whose maker has ended are removed; each folder is looked
// at once per run.
void SweepLeftovers(int folderFd) {
  struct stat folder;
  if (fstat(folderFd, &folder) != 0) return;
  static std::mutex mutex;
  static std::set<std::pair<dev_t, ino_t>> swept;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    if (!swept.emplace(folder.st_dev, folder.st_ino).second) return;
  }
  const int listing = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* dir = fdopendir(listing);
  if (!dir) {
    close(listing);
    return;
  }
  while (const dirent* entry = readdir(dir)) {
    const pid_t maker = MakerOf(entry->d_name);
    if (maker == 0 || maker == getpid()) continue;
    if (kill(maker, 0) == 0 || errno != ESRCH) continue;  // still running, or cannot be told
    struct stat st;
    if (fstatat(folderFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) {
      continue;
    }
    unlinkat(folderFd, entry->d_name, 0);
  }
  closedir(dir);
}

}  // namespace

ReplacementFile::ReplacementFile(const fs::path& target, mode_t mode)
    : name_(target.filename().string()) {
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  ownedFolder_.Reset(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!ownedFolder_.valid()) {
    error_ = errno;
    return;
  }
  folder_ = ownedFolder_.get();
  Create(mode);
}

ReplacementFile::ReplacementFile(int folderFd, std::string name, mode_t mode)
    : folder_(folderFd), name_(std::move(name)) {
  Create(mode);
}

void ReplacementFile::Create(mode_t mode) {
  if (CanNameUnnamedFiles()) {
    fd_.Reset(openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (fd_.valid()) return;
    error_ = errno;
    // Only a file system (or kernel) without unnamed files calls for a named one; any other
    // failure is the folder's answer.
    if (error_ != EOPNOTSUPP && error_ != EISDIR && error_ != EINVAL) return;
  }
  SweepLeftovers(folder_);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    tempName_ = TempName();
    fd_.Reset(openat(folder_, tempName_.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
    if (fd_.valid()) {
      error_ = 0;
      return;
    }
    error_ = errno;
    if (error_ != EEXIST) break;
  }
  tempName_.clear();
}

ReplacementFile::~ReplacementFile() {
  fd_.Close();  // an unnamed file goes with its last descriptor
  if (!committed_ && !tempName_.empty()) unlinkat(folder_, tempName_.c_str(), 0);
}

int ReplacementFile::Commit() {
  if (tempName_.empty()) {
    // Linking never replaces a name, so it cannot go through a link planted at the target.
    if (LinkUnnamed(name_.c_str()) == 0) {
      committed_ = true;
      return fd_.Close();
    }
    if (errno != EEXIST) return errno;
    // The name is taken: the file replaces another. It is on the disk before it gets any name, so
    // that a power cut leaves the old content or the new one under the target's name, never
    // neither, and the temporary name and the rename over the target reach the disk together.
    if (fdatasync(fd_.get()) != 0) return errno;
    SweepLeftovers(folder_);
    if (int err = LinkTemporaryName(); err != 0) return err;
  } else if (fdatasync(fd_.get()) != 0) {
    return errno;
  }
  if (int err = fd_.Close(); err != 0) return err;
  if (renameat(folder_, tempName_.c_str(), folder_, name_.c_str()) != 0) return errno;
  committed_ = true;
  return 0;
}

int ReplacementFile::LinkUnnamed(const char* name) {
  // Linking the descriptor itself needs a privilege that not every process has; its /proc entry
  // serves everyone.
  static std::atomic<bool> linkByDescriptor{true};
  if (linkByDescriptor.load(std::memory_order_relaxed)) {
    if (linkat(fd_.get(), "", folder_, name, AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT && errno != EPERM) return -1;
    linkByDescriptor.store(false, std::memory_order_relaxed);
  }
  const std::string procLink = "/proc/self/fd/" + std::to_string(fd_.get());
  return linkat(AT_FDCWD, procLink.c_str(), folder_, name, AT_SYMLINK_FOLLOW) == 0 ? 0 : -1;
}

int ReplacementFile::LinkTemporaryName() {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string temp = TempName();
    if (LinkUnnamed(temp.c_str()) == 0) {
      tempName_ = std::move(temp);
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

}  // namespace platform
