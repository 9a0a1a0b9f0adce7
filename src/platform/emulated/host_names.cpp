/*
 * Converts machine names to host names and reads host folders, passing entries through
 * UpperNameIndex so that each listed or found entry is the one a case-insensitive CP1252 name
 * reaches.
 */
#include "platform/emulated/host_names.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/codepage.h"
#include "platform/emulated/folder_stream.h"

namespace platform {
namespace {

// What an entry is: its type as the folder gives it, or, for a link or an entry whose type the
// folder does not keep, what a look at it finds.
EntryKind KindOf(DIR* d, const UpperNameIndex::Entry& entry) {
  // Only a link, or a type the folder does not report, costs an fstatat; that call follows links,
  // so a link gets its target's kind and a dangling link is kOther.
  if (entry.type == DT_REG) return EntryKind::kFile;
  if (entry.type == DT_DIR) return EntryKind::kDirectory;
  if (entry.type != DT_LNK && entry.type != DT_UNKNOWN) return EntryKind::kOther;
  struct stat st;
  if (fstatat(dirfd(d), entry.host.c_str(), &st, 0) != 0) return EntryKind::kOther;
  if (S_ISREG(st.st_mode)) return EntryKind::kFile;
  if (S_ISDIR(st.st_mode)) return EntryKind::kDirectory;
  return EntryKind::kOther;
}

// Collects every visible entry first and only then looks up kinds, and only for entries the index
// lets a name reach; a failed read fails the whole listing.
Result<std::vector<HostEntry>> List(DIR* d) {
  using R = Result<std::vector<HostEntry>>;
  UpperNameIndex names;
  const int error = ForEachEntry(d, [&](const dirent& entry) {
    if (entry.d_name[0] != '.') names.Add(entry.d_name, entry.d_type);  // not hidden
  });
  if (error != 0) return R::Fail(ErrorFromErrno(error));
  std::vector<HostEntry> entries;
  entries.reserve(names.size());
  names.ForEachReached([&](const UpperNameIndex::Entry& entry) {
    entries.push_back(HostEntry{entry.stored, KindOf(d, entry)});
  });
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
  // An unreadable folder gives nothing, with entries left at 0.
  if (!d) return std::nullopt;
  UpperNameIndex matches;  // only the entries of that name, in any letter case
  (void)ForEachEntry(d.get(), [&](const dirent& entry) {
    // Every entry read is counted, matching or not.
    ++entries;
    auto stored = Utf8ToCp1252Exact(entry.d_name);
    if (stored && EqualsIgnoringCase(*stored, name)) matches.Add(entry.d_name);
  });
  // Among entries differing only in letter case, Find returns the one the index lets the name
  // reach.
  const UpperNameIndex::Entry* match = matches.Find(name);
  if (!match) return std::nullopt;
  return match->stored;
}

UpperNameIndex HostEntriesByUpperName(int dirFd, int& error) {
  error = 0;
  UpperNameIndex names;
  DirHandle d = OpenStreamAt(dirFd, error);
  // On a failed open the index is empty; a failed read leaves the entries read so far, with error
  // set.
  if (!d) return names;
  error =
      ForEachEntry(d.get(), [&](const dirent& entry) { names.Add(entry.d_name, entry.d_type); });
  return names;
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
