#include "platform/emulated/stored_names.h"

#include <linux/magic.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>

#include "platform/emulated/folder_stream.h"
#include "platform/emulated/host_names.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Folders with fewer entries are cheaper to read at each missing name than to watch.
constexpr std::size_t kMinWatchedEntries = 64;
// Folders kept at once; the least recently used one makes room for another.
constexpr std::size_t kMaxKeptFolders = 4;
constexpr std::uint32_t kWatchedEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_ONLYDIR;
constexpr std::size_t kLargestEvent = sizeof(inotify_event) + NAME_MAX + 1;

// File systems on which every change passes through this kernel, so that inotify reports it.
// (On a network or FUSE file system another machine's changes would go unseen.)
bool ReportsEveryChange(const fs::path& dir) {
  struct statfs info;
  if (statfs(dir.c_str(), &info) != 0) return false;
  switch (static_cast<unsigned long>(info.f_type)) {
    case EXT4_SUPER_MAGIC:  // also ext2 and ext3
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

// Counted up in each child process. A child shares its parent's inotify instance, and events
// that one process reads the other never sees, so a child starts one of its own.
std::atomic<unsigned> forks{0};

void CountFork() {
  forks.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

std::optional<std::string> StoredNames::Folder::Find(const std::string& name) const {
  const UpperNameIndex::Entry* entry = names.Find(name);
  if (!entry) return std::nullopt;
  return entry->stored;
}

Result<StoredNames::Resolved> StoredNames::Resolve(const fs::path& folder,
                                                   const struct stat* folderStatus,
                                                   std::vector<std::string>& names) {
  using R = Result<Resolved>;
  refreshed_ = false;
  Resolved resolved{folder, true};
  std::optional<struct stat> status;
  if (folderStatus) status = *folderStatus;
  for (std::string& name : names) {
    if (resolved.exists) {
      auto stored = Find(resolved.host, status, name);
      resolved.exists = stored.has_value();
      if (stored) name = std::move(*stored);
    }
    auto hostName = HostName(name);
    if (!hostName.ok()) return R::Fail(hostName.error);
    resolved.host /= hostName.value;
  }
  return R::Of(std::move(resolved));
}

std::optional<std::string> StoredNames::Find(const fs::path& dir,
                                             std::optional<struct stat>& status,
                                             const std::string& name) {
  auto hostName = HostName(name);
  if (!hostName.ok()) return std::nullopt;
  const bool spelledFirst = SpelledFirstOfItsCases(name);
  struct stat dirStatus;
  const bool statusKnown = status.has_value();
  if (statusKnown) {
    dirStatus = *status;
    status.reset();
    if (!S_ISDIR(dirStatus.st_mode)) return std::nullopt;
    if (const Folder* folder = Kept(dirStatus)) return folder->Find(name);
  }
  // A name that exists as given is the stored one when no other spelling of it comes first.
  struct stat entry;
  if (spelledFirst && lstat((dir / hostName.value).c_str(), &entry) == 0) {
    if (S_ISDIR(entry.st_mode)) status = entry;
    return name;
  }
  if (!statusKnown) {
    if (stat(dir.c_str(), &dirStatus) != 0 || !S_ISDIR(dirStatus.st_mode)) return std::nullopt;
    if (const Folder* folder = Kept(dirStatus)) return folder->Find(name);
  }
  // The folder is read. It is kept when it is large, or when a name is looked up there that
  // cannot be checked by itself, as it will be at each lookup; a small folder where only names
  // were missing is cheaper to read again at the next one.
  std::size_t entries = 0;
  auto stored = ScanForStoredName(dir, name, entries);
  if (entries >= kMinWatchedEntries || !spelledFirst) Watch(dir, dirStatus);
  return stored;
}

void StoredNames::Refresh() {
  if (kept_.empty()) return;
  alignas(inotify_event) char buffer[16 * kLargestEvent];
  for (;;) {
    ssize_t n = read(inotify_.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    if (n <= 0) {
      Clear();  // changes may have gone unseen
      return;
    }
    for (ssize_t offset = 0; offset < n;) {
      inotify_event event;
      std::memcpy(&event, buffer + offset, sizeof event);
      const char* name = buffer + offset + sizeof event;
      offset += static_cast<ssize_t>(sizeof event + event.len);
      if (event.mask & IN_Q_OVERFLOW) {
        Clear();
        return;
      }
      const int watch = event.wd;
      auto folder = std::find_if(kept_.begin(), kept_.end(),
                                 [watch](const Folder& f) { return f.watch == watch; });
      if (folder == kept_.end()) continue;  // a folder no longer kept
      if (event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_UNMOUNT)) {
        kept_.erase(folder);
        continue;
      }
      if (event.len == 0) continue;
      if (event.mask & (IN_CREATE | IN_MOVED_TO)) folder->names.Add(name);
      if (event.mask & (IN_DELETE | IN_MOVED_FROM)) folder->names.Remove(name);
    }
    // The kernel hands out as many events as fit: room left for one more means none is left.
    if (static_cast<std::size_t>(n) + kLargestEvent <= sizeof buffer) return;
  }
}

void StoredNames::Watch(const fs::path& dir, const struct stat& status) {
  if (inotifyFailed_ || !ReportsEveryChange(dir)) return;
  if (!inotify_.valid() || forksSeen_ != forks.load(std::memory_order_relaxed)) {
    static const bool countingForks = pthread_atfork(nullptr, nullptr, CountFork) == 0;
    if (!countingForks) return;
    Clear();
    forksSeen_ = forks.load(std::memory_order_relaxed);
    inotify_.Reset(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!inotify_.valid()) {
      inotifyFailed_ = true;
      return;
    }
  }
  if (kept_.size() >= kMaxKeptFolders) ForgetLeastRecentlyUsed();
  // The watch is in place before the folder is read, so that no change falls between the two.
  Folder folder{status.st_dev, status.st_ino, -1, ++uses_, {}};
  folder.watch = inotify_add_watch(inotify_.get(), dir.c_str(), kWatchedEvents);
  if (folder.watch < 0) return;
  // The same folder (as another path, or by a link) shares its watch: kept once.
  auto same = std::find_if(kept_.begin(), kept_.end(),
                           [&](const Folder& f) { return f.watch == folder.watch; });
  if (same != kept_.end()) kept_.erase(same);
  DirHandle d(opendir(dir.c_str()));
  struct stat opened;
  bool complete = d && fstat(dirfd(d.get()), &opened) == 0 && opened.st_dev == status.st_dev &&
                  opened.st_ino == status.st_ino;
  if (complete) {
    complete = ForEachEntry(d.get(), [&](const dirent& entry) {
                 folder.names.Add(entry.d_name, entry.d_type);
               }) == 0;
  }
  if (!complete) {
    // The folder changed under its path or could not be read whole: it is not kept.
    inotify_rm_watch(inotify_.get(), folder.watch);
    return;
  }
  kept_.push_back(std::move(folder));
}

StoredNames::Folder* StoredNames::Kept(const struct stat& status) {
  const auto find = [&]() -> Folder* {
    for (Folder& folder : kept_) {
      if (folder.device == status.st_dev && folder.inode == status.st_ino) return &folder;
    }
    return nullptr;
  };
  if (!find()) return nullptr;
  if (forksSeen_ != forks.load(std::memory_order_relaxed)) {
    Clear();  // closes only this process's reference to the parent's instance
    return nullptr;
  }
  // The changes reported so far may have removed the folder, so they are applied before it is
  // used: once per resolution, which sees the folders as they were when it started.
  if (!refreshed_) {
    Refresh();
    refreshed_ = true;
  }
  Folder* folder = find();
  if (folder) folder->lastUse = ++uses_;
  return folder;
}

void StoredNames::ForgetLeastRecentlyUsed() {
  auto oldest = std::min_element(kept_.begin(), kept_.end(), [](const Folder& a, const Folder& b) {
    return a.lastUse < b.lastUse;
  });
  if (oldest == kept_.end()) return;
  if (forksSeen_ == forks.load(std::memory_order_relaxed)) {
    inotify_rm_watch(inotify_.get(), oldest->watch);
  }
  kept_.erase(oldest);
}

void StoredNames::Clear() {
  inotify_.Close();  // removes the watches with it
  kept_.clear();
}

}  // namespace platform
