// Folders of the emulated machine opened once: a descriptor of the host folder, and every entry
// looked up, deleted, copied and changed relative to it (openat, fstatat, unlinkat), by one name
// that is never parsed as a path.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/codepage.h"
#include "platform/emulated/file_descriptor.h"
#include "platform/emulated/file_ops.h"
#include "platform/emulated/host_names.h"
#include "platform/emulated/machine_impl.h"
#include "platform/emulated/upper_name_index.h"
#include "platform/forwarding_platform.h"
#include "platform/windows_path.h"

namespace platform {
namespace {

bool IsReadOnly(const struct stat& st) {
  return (st.st_mode & S_IWUSR) == 0;
}

// The error number of a failed look at an entry that must be there.
int EntryError(int err) {
  return err == ENOENT || err == ENOTDIR ? kFileNotFound : ErrorFromErrno(err);
}

class MachineFolder final : public Folder {
 public:
  MachineFolder(std::string path, FileDescriptor fd) : path_(std::move(path)), fd_(std::move(fd)) {}

  const std::string& Path() const override { return path_; }

  Result<std::vector<std::string>> Files() override {
    using R = Result<std::vector<std::string>>;
    auto entries = ListHostDirectoryAt(fd_.get());
    if (!entries.ok()) return R::Fail(entries.error);
    std::vector<std::string> names;
    for (auto& entry : entries.value) {
      if (entry.kind == EntryKind::kFile) names.push_back(std::move(entry.name));
    }
    SortIgnoringCase(names);
    return R::Of(std::move(names));
  }

  Status DeleteFile(const std::string& name) override {
    auto entry = Entry(name);
    if (!entry.ok()) return Status{entry.error};
    struct stat st;
    if (fstatat(fd_.get(), entry.value.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      return Status{EntryError(errno)};
    }
    if (S_ISDIR(st.st_mode)) return Status{kFileNotFound};  // not a file
    if (S_ISREG(st.st_mode) && IsReadOnly(st)) return Status{kPermissionDenied};
    // unlinkat never follows a link, and never removes a folder without AT_REMOVEDIR.
    if (unlinkat(fd_.get(), entry.value.c_str(), 0) != 0) {
      return Status{errno == EISDIR ? kFileNotFound : EntryError(errno)};
    }
    Removed(entry.value);
    return Status{};
  }

  Status CopyFile(const std::string& name, Folder& target) override {
    auto* to = dynamic_cast<MachineFolder*>(&ForwardingFolder::Innermost(target));
    if (!to) return Status{kDeviceIoError};  // a folder of another platform
    HostSource in;
    if (const int error = OpenForReading(name, in); error != 0) return SourceFailure(error);
    if (fstat(in.fd.get(), &in.status) != 0) return SourceFailure(ErrorFromErrno(errno));
    if (!S_ISREG(in.status.st_mode)) return SourceFailure(kPathFileAccess);

    // The target entry in its stored spelling, or a new one with the name as given.
    auto targetEntry = to->Entry(name);
    const bool taken = targetEntry.ok();
    if (!taken && targetEntry.error != kFileNotFound) return Status{targetEntry.error};
    if (!taken) targetEntry = HostName(name);
    if (!targetEntry.ok()) return Status{targetEntry.error};
    struct stat st;
    if (taken && fstatat(to->fd_.get(), targetEntry.value.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      if (S_ISDIR(st.st_mode)) return Status{kPathFileAccess};
      // As on Windows, a read-only file is not overwritten.
      if (S_ISREG(st.st_mode) && IsReadOnly(st)) return Status{kPermissionDenied};
    }
    const Status copied = CopyHostFileAt(in, to->fd_.get(), targetEntry.value);
    if (copied.ok()) to->Made(targetEntry.value);
    return copied;
  }

  Status SetNormalAttributes(const std::string& name) override {
    auto entry = Entry(name);
    if (!entry.ok()) return Status{entry.error};
    struct stat st;
    if (fstatat(fd_.get(), entry.value.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      return Status{EntryError(errno)};
    }
    // A link has no attributes of its own, and what it points to is not ours to change. Hidden
    // (a leading dot) is part of the name and stays; there are no system or archive attributes.
    if (S_ISLNK(st.st_mode) || !IsReadOnly(st)) return Status{};
    // Should the entry have become a link since, the change fails rather than pass through it.
    if (fchmodat(fd_.get(), entry.value.c_str(), (st.st_mode & 07777) | S_IWUSR,
                 AT_SYMLINK_NOFOLLOW) != 0) {
      return Status{ErrorFromErrno(errno)};
    }
    return Status{};
  }

  Result<FileId> Identity() override {
    struct stat st;
    if (fstat(fd_.get(), &st) != 0) return Result<FileId>::Fail(ErrorFromErrno(errno));
    return Result<FileId>::Of(
        FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)});
  }

 private:
  // The host name of the folder's entry that name stands for: 52 for a name Windows cannot hold
  // as it stands, 53 when no entry matches.
  Result<std::string> Entry(const std::string& name) {
    using R = Result<std::string>;
    if (!IsMachineName(name)) return R::Fail(kBadFileName);
    auto hostName = HostName(name);
    if (!hostName.ok()) return hostName;
    if (!names_) {
      // A name that exists as given is the entry when no other spelling of it comes first.
      struct stat st;
      if (SpelledFirstOfItsCases(name) &&
          fstatat(fd_.get(), hostName.value.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        return hostName;
      }
      int error = 0;
      names_ = HostEntriesByUpperName(fd_.get(), error);
      if (error != 0) {
        names_.reset();
        return R::Fail(ErrorFromErrno(error));
      }
    }
    if (const UpperNameIndex::Entry* found = names_->Find(name)) return R::Of(found->host);
    // Made since the folder was read, by another program: found as spelled.
    struct stat st;
    if (fstatat(fd_.get(), hostName.value.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      return R::Fail(kFileNotFound);
    }
    Made(hostName.value);
    return hostName;
  }

  // Opens the entry that name stands for, to read it (a link is followed): our error number, or 0.
  // A name that no other spelling can come before is opened as spelled, without a look first.
  int OpenForReading(const std::string& name, HostSource& in) {
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    if (!names_ && IsMachineName(name) && SpelledFirstOfItsCases(name)) {
      auto hostName = HostName(name);
      if (!hostName.ok()) return hostName.error;
      in.fd.Reset(openat(fd_.get(), hostName.value.c_str(), kFlags));
      if (in.fd.valid()) return 0;
      if (errno != ENOENT) return EntryError(errno);
    }
    auto entry = Entry(name);
    if (!entry.ok()) return entry.error;
    in.fd.Reset(openat(fd_.get(), entry.value.c_str(), kFlags));
    return in.fd.valid() ? 0 : EntryError(errno);
  }

  // The entries this folder made or removed itself, by host name, so that its names stay in step.
  void Made(const std::string& hostName) {
    if (names_) names_->Add(hostName.c_str());
  }
  void Removed(const std::string& hostName) {
    if (names_) names_->Remove(hostName.c_str());
  }

  std::string path_;
  FileDescriptor fd_;
  // The folder's entries by upper-case name, read once, when a name is first looked up that the
  // exact spelling cannot answer, and kept in step with what this folder does itself: a large
  // folder is read once, not once a name. A name another program makes meanwhile is still found
  // as spelled; made in another letter case, at worst it gets a twin in ours, and nothing is lost
  // or overwritten.
  std::optional<UpperNameIndex> names_;
};

}  // namespace

Result<std::shared_ptr<Folder>> MachineImpl::OpenFolder(const std::string& path) {
  using R = Result<std::shared_ptr<Folder>>;
  auto location = Locate(path);
  if (!location.ok()) return R::Fail(location.error);
  // Every link on the path, the last name's included, is followed here and never again.
  const char* host = location.value.host.c_str();
  FileDescriptor fd(open(host, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
  // A folder that may be passed but not read still has entries that can be named.
  if (!fd.valid() && errno == EACCES) fd.Reset(open(host, O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) {
    const int err = errno;
    return R::Fail(err == ENOENT || err == ENOTDIR ? kPathNotFound : ErrorFromErrno(err));
  }
  std::string full = FormatWindowsPath({location.value.drive, location.value.names});
  return R::Of(std::make_shared<MachineFolder>(std::move(full), std::move(fd)));
}

}  // namespace platform
