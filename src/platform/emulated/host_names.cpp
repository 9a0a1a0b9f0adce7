#include "platform/emulated/host_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <memory>

#include "platform/codepage.h"
#include "platform/emulated/file_descriptor.h"
#include "platform/windows_path.h"

namespace platform {
namespace {

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

EntryKind KindOf(unsigned char type) {
  if (type == DT_REG) return EntryKind::kFile;
  if (type == DT_DIR) return EntryKind::kDirectory;
  return EntryKind::kOther;
}

// A fresh stream over the folder open as dirFd, which stays open and unmoved; errno in error.
DirHandle OpenStreamAt(int dirFd, int& error) {
  FileDescriptor fd(openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) {
    error = errno;
    return nullptr;
  }
  DirHandle d(fdopendir(fd.get()));
  if (!d) {
    error = errno;
    return nullptr;
  }
  (void)fd.Release();
  return d;
}

// The stored spelling of an entry's host name when a machine name can reach it.
std::optional<std::string> VisibleName(const char* hostName) {
  auto stored = Utf8ToCp1252Exact(hostName);
  if (!stored || !IsMachineName(*stored)) return std::nullopt;
  return stored;
}

// The matching entry of an open folder stream: its host name and stored spelling.
struct Match {
  std::string host;
  std::string stored;
};

std::optional<Match> Scan(DIR* d, const std::string& name, std::size_t& entries) {
  entries = 0;
  std::optional<Match> best;
  while (dirent* entry = readdir(d)) {
    if (IsDotOrDotDot(entry->d_name)) continue;
    ++entries;
    if (best && best->host <= entry->d_name) continue;
    auto stored = Utf8ToCp1252Exact(entry->d_name);
    if (!stored || !EqualsIgnoringCase(*stored, name) || !IsMachineName(*stored)) continue;
    best = Match{entry->d_name, std::move(*stored)};
  }
  return best;
}

Result<std::vector<HostEntry>> List(DIR* d) {
  using R = Result<std::vector<HostEntry>>;
  // By upper-case name, the first entry in byte order of the host names.
  std::map<std::string, std::pair<std::string, HostEntry>> byUpper;
  for (;;) {
    errno = 0;
    dirent* entry = readdir(d);
    if (!entry) break;
    if (entry->d_name[0] == '.') continue;  // hidden, and the "." and ".." entries
    auto stored = VisibleName(entry->d_name);
    if (!stored) continue;  // no name on the machine can reach it
    auto [it, added] = byUpper.try_emplace(UpperCp1252(*stored));
    if (!added && it->second.first <= entry->d_name) continue;
    HostEntry item{*stored, KindOf(entry->d_type)};
    struct stat st;
    // Only a link, or an entry whose type the folder does not keep, needs a look at what it is.
    if ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
        fstatat(dirfd(d), entry->d_name, &st, 0) == 0) {
      if (S_ISREG(st.st_mode)) item.kind = EntryKind::kFile;
      if (S_ISDIR(st.st_mode)) item.kind = EntryKind::kDirectory;
    }
    it->second = {entry->d_name, std::move(item)};
  }
  if (errno != 0) return R::Fail(ErrorFromErrno(errno));
  std::vector<HostEntry> entries;
  entries.reserve(byUpper.size());
  for (auto& [upper, entry] : byUpper) entries.push_back(std::move(entry.second));
  return R::Of(std::move(entries));
}

}  // namespace

Result<std::string> HostName(const std::string& name) {
  auto utf8 = Cp1252ToUtf8Exact(name);
  if (!utf8) return Result<std::string>::Fail(kBadFileName);
  return Result<std::string>::Of(std::move(*utf8));
}

std::optional<std::string> ScanForStoredName(const std::filesystem::path& dir,
                                             const std::string& name, std::size_t& entries) {
  entries = 0;
  DirHandle d(opendir(dir.c_str()));
  if (!d) return std::nullopt;
  auto match = Scan(d.get(), name, entries);
  if (!match) return std::nullopt;
  return std::move(match->stored);
}

std::unordered_map<std::string, std::string> HostEntriesByUpperName(int dirFd, int& error) {
  error = 0;
  std::unordered_map<std::string, std::string> byUpper;
  DirHandle d = OpenStreamAt(dirFd, error);
  if (!d) return byUpper;
  for (;;) {
    errno = 0;
    dirent* entry = readdir(d.get());
    if (!entry) break;
    if (IsDotOrDotDot(entry->d_name)) continue;
    auto stored = VisibleName(entry->d_name);
    if (!stored) continue;
    auto [it, added] = byUpper.try_emplace(UpperCp1252(*stored), entry->d_name);
    if (!added && entry->d_name < it->second) it->second = entry->d_name;
  }
  error = errno;
  return byUpper;
}

Result<std::vector<HostEntry>> ListHostDirectory(const std::filesystem::path& dir) {
  using R = Result<std::vector<HostEntry>>;
  DirHandle d(opendir(dir.c_str()));
  if (!d) {
    int err = errno;
    return R::Fail(err == ENOENT ? kPathNotFound : ErrorFromErrno(err));
  }
  return List(d.get());
}

Result<std::vector<HostEntry>> ListHostDirectoryAt(int dirFd) {
  using R = Result<std::vector<HostEntry>>;
  int error = 0;
  DirHandle d = OpenStreamAt(dirFd, error);
  if (!d) return R::Fail(error == ENOENT ? kPathNotFound : ErrorFromErrno(error));
  return List(d.get());
}

}  // namespace platform
