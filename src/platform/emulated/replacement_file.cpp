#include "platform/emulated/replacement_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <random>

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
    // The name is taken: name the file, then rename it over whatever the target name holds.
    if (int err = LinkTemporaryName(); err != 0) return err;
  }
  // A file that replaces another is on the disk before it takes the name, so that a power cut
  // leaves the old content or the new one under it, never neither.
  if (fdatasync(fd_.get()) != 0) return errno;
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
