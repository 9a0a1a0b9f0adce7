/*
 * Converts between machine names in CP1252 and host names in UTF-8, and reads host directories
 * back as machine names. Entries whose UTF-8 name has no exact CP1252 form are skipped by both
 * readers. ScanForStoredName picks, among case variants, the one whose host name sorts first by
 * bytes. ListHostDirectory lists visible entries with their kind.
 */
#include "platform/host_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "platform/codepage.h"

namespace platform {
namespace {

// DirHandle closes the directory on every return, the early ones included.
struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// The later bytes are only read when the earlier ones match, so a one-byte name never reads past
// its terminator.
bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

EntryKind KindOf(unsigned char type) {
  if (type == DT_REG) return EntryKind::kFile;
  if (type == DT_DIR) return EntryKind::kDirectory;
  return EntryKind::kOther;
}

}  // namespace

Result<std::string> HostName(const std::string& name) {
  auto utf8 = Cp1252ToUtf8Exact(name);
  // A name with no exact UTF-8 form fails with kBadFileName.
  if (!utf8) return Result<std::string>::Fail(kBadFileName);
  return Result<std::string>::Of(std::move(*utf8));
}

std::optional<std::string> ScanForStoredName(const std::filesystem::path& dir,
                                             const std::string& name, std::size_t& entries) {
  // Counts every entry scanned other than "." and "..", matching or not; it is reset to 0 even
  // when the folder cannot be opened.
  entries = 0;
  DirHandle d(opendir(dir.c_str()));
  // An unopenable folder gives nothing, the same result as finding no match.
  if (!d) return std::nullopt;
  std::optional<std::string> best;
  std::string bestHost;
  while (dirent* entry = readdir(d.get())) {
    if (IsDotOrDotDot(entry->d_name)) continue;
    ++entries;
    auto stored = Utf8ToCp1252Exact(entry->d_name);
    if (!stored || !EqualsIgnoringCase(*stored, name)) continue;
    // Keeps the match with the smallest host name in byte order: of "Readme" and "README",
    // "README" wins because 'E' (0x45) sorts before 'e' (0x65). Its CP1252 spelling is returned.
    if (best && bestHost <= entry->d_name) continue;
    best = *stored;
    bestHost = entry->d_name;
  }
  return best;
}

Result<std::vector<HostEntry>> ListHostDirectory(const std::filesystem::path& dir) {
  using R = Result<std::vector<HostEntry>>;
  DirHandle d(opendir(dir.c_str()));
  if (!d) {
    int err = errno;
    // errno is saved before anything else can change it; ENOENT becomes kPathNotFound, and any
    // other value goes through ErrorFromErrno.
    return R::Fail(err == ENOENT ? kPathNotFound : ErrorFromErrno(err));
  }
  std::vector<HostEntry> entries;
  while (dirent* entry = readdir(d.get())) {
    if (entry->d_name[0] == '.') continue;  // hidden, and the "." and ".." entries
    auto stored = Utf8ToCp1252Exact(entry->d_name);
    if (!stored) continue;  // no name on the machine can reach it
    HostEntry item{*stored, KindOf(entry->d_type)};
    struct stat st;
    // Only a link, or an entry whose type the folder does not keep, needs a look at what it is.
    if ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
        fstatat(dirfd(d.get()), entry->d_name, &st, 0) == 0) {
      if (S_ISREG(st.st_mode)) item.kind = EntryKind::kFile;
      if (S_ISDIR(st.st_mode)) item.kind = EntryKind::kDirectory;
    }
    entries.push_back(std::move(item));
  }
  return R::Of(std::move(entries));
}

}  // namespace platform
