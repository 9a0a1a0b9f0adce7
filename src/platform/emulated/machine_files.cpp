// File and directory operations of the emulated machine.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <utility>

#include "platform/codepage.h"
#include "platform/emulated/file_ops.h"
#include "platform/emulated/host_names.h"
#include "platform/emulated/machine_impl.h"
#include "platform/pe_version.h"

namespace platform {
namespace {

// Read-only means the owner's write bit is clear; the group and other bits play no part.
bool IsReadOnly(const struct stat& st) {
  return (st.st_mode & S_IWUSR) == 0;
}

}  // namespace

Result<std::vector<std::string>> MachineImpl::Subdirectories(const std::string& path) {
  using R = Result<std::vector<std::string>>;
  auto location = Locate(path);
  if (!location.ok()) return R::Fail(location.error);
  auto entries = ListHostDirectory(location.value.host);
  if (!entries.ok()) return R::Fail(entries.error);
  std::vector<std::string> names;
  for (auto& entry : entries.value) {
    if (entry.kind == EntryKind::kDirectory) names.push_back(std::move(entry.name));
  }
  // Only directories are returned, hidden ones already left out by the listing, sorted without
  // regard to letter case.
  SortIgnoringCase(names);
  return R::Of(std::move(names));
}

Status MachineImpl::CopyFile(const std::string& source, const std::string& target) {
  auto from = Locate(source);
  // Errors about the source go through SourceFailure; errors about the target are returned as they
  // are.
  if (!from.ok()) return SourceFailure(from.error);
  HostSource in = OpenHostSource(from.value.host);
  if (in.error != 0) {
    return SourceFailure(in.error == ENOENT ? MissingError(from.value.host, kFileNotFound)
                                            : ErrorFromErrno(in.error));
  }
  // Only a regular file can be copied; a folder or device source fails with kPathFileAccess.
  if (!S_ISREG(in.status.st_mode)) return SourceFailure(kPathFileAccess);

  auto to = Locate(target);
  if (!to.ok()) return Status{to.error};
  struct stat st;
  // Checked only when the target exists and its status can be read; otherwise the copy itself
  // reports what is wrong.
  if (to.value.exists && StatusOf(to.value, st) == 0) {
    if (S_ISDIR(st.st_mode)) return Status{kPathFileAccess};
    // As on Windows, a read-only file is not overwritten.
    if (S_ISREG(st.st_mode) && IsReadOnly(st)) return Status{kPermissionDenied};
  }
  // A missing target folder is reported by the copy, as 76.
  return CopyHostFile(in, to.value.host);
}

// Status of an existing entry as our error number: kOk, or for a missing entry or a non-folder on
// its path the result of MissingError with kFileNotFound.
int MachineImpl::ExistingStatus(const Location& location, struct stat& status) {
  const int err = StatusOf(location, status);
  if (err == 0) return kOk;
  if (err == ENOENT || err == ENOTDIR) return MissingError(location.host, kFileNotFound);
  return ErrorFromErrno(err);
}

Status MachineImpl::DeleteFile(const std::string& path) {
  auto location = Locate(path);
  if (!location.ok()) return Status{location.error};
  const auto& host = location.value.host;
  struct stat st;
  if (int error = ExistingStatus(location.value, st); error != 0) return Status{error};
  // A directory fails with kFileNotFound; anything else that is not read-only is unlinked, which
  // removes a link itself rather than its target.
  if (S_ISDIR(st.st_mode)) return Status{kFileNotFound};  // not a file
  if (S_ISREG(st.st_mode) && IsReadOnly(st)) return Status{kPermissionDenied};
  if (unlink(host.c_str()) != 0) return Status{ErrorFromErrno(errno)};
  return Status{};
}

Status MachineImpl::MakeDirectory(const std::string& path) {
  if (path.empty()) return Status{kPathNotFound};
  auto location = Locate(path);
  if (!location.ok()) return Status{location.error};
  const auto& host = location.value.host;
  struct stat st;
  // The root, or any entry already at the name, including a dangling link that lstat still sees,
  // is refused with kPathFileAccess.
  if (location.value.names.empty() || lstat(host.c_str(), &st) == 0) {
    return Status{kPathFileAccess};
  }
  // Any answer other than kOk from MissingError is reported as kPathNotFound before mkdir is
  // tried.
  if (MissingError(host, kOk) != kOk) return Status{kPathNotFound};
  // Mode 0777 is reduced by the process's umask.
  if (mkdir(host.c_str(), 0777) != 0) {
    int err = errno;
    return Status{err == ENOENT ? kPathNotFound : ErrorFromErrno(err)};
  }
  return Status{};
}

Status MachineImpl::RemoveDirectory(const std::string& path) {
  auto location = Locate(path);
  if (!location.ok()) return Status{location.error};
  if (location.value.names.empty()) return Status{kPathFileAccess};  // a drive's root stays
  const auto& host = location.value.host;
  struct stat st;
  // A link is never followed: only a real directory is removed.
  if (lstat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Status{kPathNotFound};
  if (rmdir(host.c_str()) != 0) {
    int err = errno;
    // EBUSY, as for a folder in use as a mount point, becomes kPathFileAccess; other errors, such
    // as a non-empty folder, are mapped from errno.
    return Status{err == EBUSY ? kPathFileAccess : ErrorFromErrno(err)};
  }
  return Status{};
}

Status MachineImpl::SetNormalAttributes(const std::string& path) {
  auto location = Locate(path);
  if (!location.ok()) return Status{location.error};
  const auto& host = location.value.host;
  struct stat st;
  if (int error = ExistingStatus(location.value, st); error != 0) return Status{error};
  // A link has no attributes of its own, and what it points to is not ours to change. Hidden
  // (a leading dot) is part of the name and stays; there are no system or archive attributes.
  if (S_ISLNK(st.st_mode) || !IsReadOnly(st)) return Status{};
  // Keeps every other mode bit, the special bits included, and only adds the owner's write bit.
  if (chmod(host.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0) {
    return Status{ErrorFromErrno(errno)};
  }
  return Status{};
}

// stat follows links, so a link and its target give the same device and inode pair.
Result<FileId> MachineImpl::Identity(const std::string& path) {
  using R = Result<FileId>;
  auto location = Locate(path);
  if (!location.ok()) return R::Fail(location.error);
  struct stat st;
  if (stat(location.value.host.c_str(), &st) != 0) {
    const int err = errno;
    return R::Fail(err == ENOENT || err == ENOTDIR
                       ? MissingError(location.value.host, kFileNotFound)
                       : ErrorFromErrno(err));
  }
  return R::Of(
      FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)});
}

Status MachineImpl::Flush(const std::vector<std::string>& paths) {
  // Devices already synced, so each file system gets one syncfs however many of the paths lie on
  // it.
  std::set<dev_t> flushed;
  for (const std::string& path : paths) {
    auto location = Locate(path);
    if (!location.ok()) continue;  // nothing was written there
    // The folder, or for a file (or a name not made) the folder that holds it.
    std::filesystem::path host = location.value.host;
    FileDescriptor folder(open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
    // When the path cannot be opened as a folder, the folder that would hold it is tried instead.
    if (!folder.valid()) {
      host = host.parent_path();
      folder.Reset(open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
    }
    if (!folder.valid()) continue;
    struct stat st;
    if (fstat(folder.get(), &st) != 0 || !flushed.insert(st.st_dev).second) continue;
    // The first failing syncfs ends the loop with its error; paths after it are not flushed.
    if (syncfs(folder.get()) != 0) return Status{ErrorFromErrno(errno)};
  }
  return Status{};
}

Result<std::optional<std::uint64_t>> MachineImpl::FileVersion(const std::string& path) {
  using R = Result<std::optional<std::uint64_t>>;
  auto location = Locate(path);
  if (!location.ok()) return R::Fail(location.error);
  HostSource file = OpenHostSource(location.value.host);
  if (file.error != 0) {
    return R::Fail(file.error == ENOENT ? MissingError(location.value.host, kFileNotFound)
                                        : ErrorFromErrno(file.error));
  }
  if (!S_ISREG(file.status.st_mode)) return R::Fail(kPathFileAccess);
  const int fd = file.fd.get();
  // Reads exactly size bytes at offset without moving the file position; an error or the end of
  // the file before that gives false.
  ReadAt read = [fd](std::uint64_t offset, std::size_t size, unsigned char* out) {
    std::size_t done = 0;
    while (done < size) {
      ssize_t n = pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  };
  // The descriptor the reader captured stays open while PeFileVersion runs, since file lives to
  // the end of this function.
  return R::Of(PeFileVersion(read));
}

}  // namespace platform
