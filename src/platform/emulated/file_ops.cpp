#include "platform/emulated/file_ops.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/emulated/replacement_file.h"

namespace platform {
namespace {

constexpr std::size_t kCopyChunk = std::size_t{1} << 30;
constexpr std::size_t kBufferSize = std::size_t{128} << 10;

// The error number for a failure to make a file in a folder, or to give it its name there.
int CreateError(int err) {
  if (err == ENOENT || err == ENOTDIR) return kPathNotFound;
  return ErrorFromErrno(err);
}

// errno, or 0 once all of data is written.
int WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

// Copies from in to out, each at its offset, with the fastest method the two files allow: length
// bytes, or up to the end of in when length is 0 or in ends first. errno, or 0 on success.
int CopyData(int in, int out, std::uint64_t length) {
  enum class Method { kCopyFileRange, kSendfile, kReadWrite };
  Method method = Method::kCopyFileRange;
  std::vector<char> buffer;
  std::uint64_t copied = 0;
  for (;;) {
    std::size_t request = kCopyChunk;
    if (length > 0 && length - copied < request)
      request = static_cast<std::size_t>(length - copied);
    ssize_t n = 0;
    if (method == Method::kCopyFileRange) {
      n = copy_file_range(in, nullptr, out, nullptr, request, 0);
      if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
        method = Method::kSendfile;
        continue;
      }
    } else if (method == Method::kSendfile) {
      n = sendfile(out, in, nullptr, request);
      if (n < 0 && (errno == EINVAL || errno == ENOSYS)) {
        method = Method::kReadWrite;
        continue;
      }
    } else {
      if (buffer.empty()) buffer.resize(kBufferSize);
      n = read(in, buffer.data(), std::min(buffer.size(), request));
      if (n > 0) {
        if (int err = WriteAll(out, buffer.data(), static_cast<std::size_t>(n)); err != 0) {
          return err;
        }
      }
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0 && method != Method::kReadWrite && copied < length) {
      // Some file systems report the end early to the offload calls; let read() decide.
      method = Method::kReadWrite;
      continue;
    }
    if (n == 0) return 0;
    copied += static_cast<std::uint64_t>(n);
    // A range of known length is done without a further call to see its end.
    if (length > 0 && copied >= length) return 0;
  }
}

// Whether a file has fewer blocks than its size needs, that is, holes (cp's test).
bool LooksSparse(const struct stat& st) {
  return st.st_size > 0 &&
         static_cast<std::uint64_t>(st.st_blocks) * 512 < static_cast<std::uint64_t>(st.st_size);
}

// Copies the data ranges of a sparse file of the given size, leaving its holes unwritten, and
// sets the copy's size. errno, or 0 on success; EINVAL before anything is written when the host
// cannot tell data from holes.
int CopySparse(int in, int out, off_t size) {
  for (off_t position = 0; position < size;) {
    const off_t data = lseek(in, position, SEEK_DATA);
    if (data < 0 && errno == ENXIO) break;  // only a hole is left
    if (data < 0) return errno;
    off_t hole = lseek(in, data, SEEK_HOLE);
    if (hole < 0) return errno;
    hole = std::min(hole, size);
    if (data >= hole) break;
    if (lseek(in, data, SEEK_SET) < 0 || lseek(out, data, SEEK_SET) < 0) return errno;
    if (int err = CopyData(in, out, static_cast<std::uint64_t>(hole - data)); err != 0) return err;
    position = hole;
  }
  return ftruncate(out, size) == 0 ? 0 : errno;
}

// Copies the whole content of in to the empty file out, keeping holes when in has any.
int CopyContent(int in, int out, const struct stat& st) {
  if (LooksSparse(st)) {
    const int err = CopySparse(in, out, st.st_size);
    if (err != EINVAL) return err;
    if (lseek(in, 0, SEEK_SET) < 0 || lseek(out, 0, SEEK_SET) < 0) return errno;
  }
  return CopyData(in, out, static_cast<std::uint64_t>(st.st_size));
}

}  // namespace

HostSource OpenHostSource(const std::filesystem::path& path) {
  HostSource source;
  source.fd.Reset(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!source.fd.valid()) {
    source.error = errno;
    return source;
  }
  if (fstat(source.fd.get(), &source.status) != 0) source.error = errno;
  return source;
}

// The process's file mode creation mask, read once.
mode_t CreationMask() {
  static const mode_t mask = [] {
    const mode_t current = umask(0);
    umask(current);
    return current;
  }();
  return mask;
}

// Fills a new file from the source: its bytes, then the source's permissions (and with them its
// read-only state), unless the file was made with them, and times.
int FillCopy(const HostSource& source, int out, bool madeWithMode = false) {
  const struct stat& st = source.status;
  if (int err = CopyContent(source.fd.get(), out, st); err != 0) return err;
  if (!madeWithMode && fchmod(out, st.st_mode & 0777) != 0) return errno;
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  if (futimens(out, times) != 0) return errno;
  return 0;
}

namespace {

// Copies source to the name in the folder dirFd; with targetPath (and dirFd AT_FDCWD, name the
// whole path) the folder is opened by path instead.
Status CopyInto(const HostSource& source, int dirFd, const std::string& name,
                const std::filesystem::path* targetPath) {
  if (source.error != 0) return Status{ErrorFromErrno(source.error)};
  if (!S_ISREG(source.status.st_mode)) return Status{kPathFileAccess};

  // The copy is made without a name and takes the target's name only once it is complete, so a
  // kill or a power cut in the middle of a file never leaves part of it under that name; a name
  // that is taken is replaced whole, never written through. It is made with the source's
  // permissions where the creation mask leaves them whole, and so needs no change of mode.
  const mode_t mode = source.status.st_mode & 0777;
  const bool modeWhole = (mode & CreationMask()) == 0;
  const mode_t createMode = modeWhole ? mode : S_IRUSR | S_IWUSR;
  std::optional<ReplacementFile> copy;
  if (targetPath) {
    copy.emplace(*targetPath, createMode);
  } else {
    copy.emplace(dirFd, name, createMode);
  }
  if (copy->error() != 0) return Status{CreateError(copy->error())};
  if (int err = FillCopy(source, copy->fd(), modeWhole); err != 0) {
    return Status{ErrorFromErrno(err)};
  }
  if (int err = copy->Commit(); err != 0) return Status{CreateError(err)};
  return Status{};
}

}  // namespace

Status CopyHostFile(const HostSource& source, const std::filesystem::path& target) {
  return CopyInto(source, AT_FDCWD, target.string(), &target);
}

Status CopyHostFileAt(const HostSource& source, int folderFd, const std::string& name) {
  return CopyInto(source, folderFd, name, nullptr);
}

Status WriteFileAtomically(const std::filesystem::path& target, const std::string& bytes,
                           std::optional<mode_t> mode) {
  std::filesystem::path folder = target.parent_path();
  ReplacementFile file(target, 0666);
  if (file.error() != 0) return Status{CreateError(file.error())};
  if (int err = WriteAll(file.fd(), bytes.data(), bytes.size()); err != 0) {
    return Status{ErrorFromErrno(err)};
  }
  if (mode && fchmod(file.fd(), *mode & 0777) != 0) return Status{ErrorFromErrno(errno)};
  if (fsync(file.fd()) != 0) return Status{ErrorFromErrno(errno)};
  if (int err = file.Commit(); err != 0) return Status{CreateError(err)};
  // Make the new name itself durable; the new content is already in place either way.
  FileDescriptor dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) fsync(dir.get());
  return Status{};
}

Result<std::string> ReadHostFile(const std::filesystem::path& path, std::size_t maxBytes,
                                 Links links, struct stat* status) {
  using R = Result<std::string>;
  int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  if (links == Links::kAbsent) flags |= O_NOFOLLOW;
  FileDescriptor fd(open(path.c_str(), flags));
  if (!fd.valid()) {
    const int err = errno;
    // A link refused by O_NOFOLLOW, or a socket, is no file.
    if (err == ELOOP || err == ENXIO) return R::Fail(kFileNotFound);
    return R::Fail(ErrorFromErrno(err));
  }
  struct stat st;
  if (fstat(fd.get(), &st) != 0) return R::Fail(ErrorFromErrno(errno));
  if (!S_ISREG(st.st_mode)) return R::Fail(kFileNotFound);
  // A file already too large is not read at all; one that grows while read stops at the limit.
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) return R::Fail(kDeviceIoError);
  std::string content;
  content.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[8192];
  for (;;) {
    ssize_t n = read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return R::Fail(ErrorFromErrno(errno));
    if (n == 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
    if (content.size() > maxBytes) return R::Fail(kDeviceIoError);
  }
  if (status) *status = st;
  return R::Of(std::move(content));
}

}  // namespace platform
