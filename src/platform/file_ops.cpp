#include "platform/file_ops.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <random>
#include <vector>

namespace platform {
namespace {

constexpr std::size_t kCopyChunk = std::size_t{1} << 30;
constexpr std::size_t kBufferSize = std::size_t{128} << 10;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // errno of a failed close, 0 on success.
  int Close() {
    if (fd_ < 0) return 0;
    int rc = close(fd_);
    fd_ = -1;
    return rc == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// A new file in folder with a hidden, unique name; removed again unless Keep() is called.
class TempFile {
 public:
  TempFile(const std::filesystem::path& folder, mode_t mode) {
    static std::atomic<unsigned> counter{0};
    static std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = std::string(kTempPrefix) + std::to_string(getpid()) + "-" +
                         std::to_string(counter++) + "-" + std::to_string(entropy());
      path_ = folder / name;
      fd_.Reset(open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
      if (fd_.valid()) {
        error_ = 0;
        return;
      }
      error_ = errno;
      if (error_ != EEXIST) return;
    }
  }
  ~TempFile() {
    fd_.Close();
    if (!kept_ && error_ == 0) unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // errno of the creation, 0 when the file was made.
  int error() const { return fd_.valid() || kept_ ? 0 : error_; }
  int fd() const { return fd_.get(); }

  // Closes the file and renames it over target; errno on failure, 0 on success.
  int RenameOver(const std::filesystem::path& target) {
    if (int err = fd_.Close(); err != 0) return err;
    if (rename(path_.c_str(), target.c_str()) != 0) return errno;
    kept_ = true;
    return 0;
  }

 private:
  std::filesystem::path path_;
  FileDescriptor fd_;
  int error_ = 0;
  bool kept_ = false;
};

// The error number for a failure to make a file in a folder.
int CreateError(int err) {
  if (err == ENOENT || err == ENOTDIR) return kPathNotFound;
  return ErrorFromErrno(err);
}

int RenameError(int err) {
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

// Copies everything from in (at its offset) to out, with the fastest method the two files
// allow. errno, or 0 on success.
int CopyData(int in, int out, std::uint64_t expectedSize) {
  enum class Method { kCopyFileRange, kSendfile, kReadWrite };
  Method method = Method::kCopyFileRange;
  std::vector<char> buffer;
  std::uint64_t copied = 0;
  for (;;) {
    ssize_t n = 0;
    if (method == Method::kCopyFileRange) {
      n = copy_file_range(in, nullptr, out, nullptr, kCopyChunk, 0);
      if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
        method = Method::kSendfile;
        continue;
      }
    } else if (method == Method::kSendfile) {
      n = sendfile(out, in, nullptr, kCopyChunk);
      if (n < 0 && (errno == EINVAL || errno == ENOSYS)) {
        method = Method::kReadWrite;
        continue;
      }
    } else {
      if (buffer.empty()) buffer.resize(kBufferSize);
      n = read(in, buffer.data(), buffer.size());
      if (n > 0) {
        if (int err = WriteAll(out, buffer.data(), static_cast<std::size_t>(n)); err != 0) {
          return err;
        }
      }
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0 && method != Method::kReadWrite && copied < expectedSize) {
      // Some file systems report the end early to the offload calls; let read() decide.
      method = Method::kReadWrite;
      continue;
    }
    if (n == 0) return 0;
    copied += static_cast<std::uint64_t>(n);
  }
}

}  // namespace

Status CopyHostFile(const std::filesystem::path& source, const std::filesystem::path& target) {
  FileDescriptor in(open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.valid()) return Status{ErrorFromErrno(errno)};
  struct stat st;
  if (fstat(in.get(), &st) != 0) return Status{ErrorFromErrno(errno)};
  if (!S_ISREG(st.st_mode)) return Status{kPathFileAccess};

  TempFile temp(target.parent_path(), S_IRUSR | S_IWUSR);
  if (temp.error() != 0) return Status{CreateError(temp.error())};
  if (int err = CopyData(in.get(), temp.fd(), static_cast<std::uint64_t>(st.st_size)); err != 0) {
    return Status{ErrorFromErrno(err)};
  }
  // The copy keeps the source's permissions, and with them its read-only state, and its times.
  if (fchmod(temp.fd(), st.st_mode & 0777) != 0) return Status{ErrorFromErrno(errno)};
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  if (futimens(temp.fd(), times) != 0) return Status{ErrorFromErrno(errno)};
  if (int err = temp.RenameOver(target); err != 0) return Status{RenameError(err)};
  return Status{};
}

Status WriteFileAtomically(const std::filesystem::path& target, const std::string& bytes,
                           std::optional<mode_t> mode) {
  std::filesystem::path folder = target.parent_path();
  TempFile temp(folder, 0666);
  if (temp.error() != 0) return Status{CreateError(temp.error())};
  if (int err = WriteAll(temp.fd(), bytes.data(), bytes.size()); err != 0) {
    return Status{ErrorFromErrno(err)};
  }
  if (mode && fchmod(temp.fd(), *mode & 0777) != 0) return Status{ErrorFromErrno(errno)};
  if (fsync(temp.fd()) != 0) return Status{ErrorFromErrno(errno)};
  if (int err = temp.RenameOver(target); err != 0) return Status{RenameError(err)};
  // Make the rename itself durable; the new content is already in place either way.
  FileDescriptor dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) fsync(dir.get());
  return Status{};
}

Result<std::string> ReadHostFile(const std::filesystem::path& path, std::size_t maxBytes) {
  using R = Result<std::string>;
  FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return R::Fail(ErrorFromErrno(errno));
  struct stat st;
  if (fstat(fd.get(), &st) != 0) return R::Fail(ErrorFromErrno(errno));
  if (!S_ISREG(st.st_mode)) return R::Fail(kPathFileAccess);
  std::string content;
  char buffer[8192];
  for (;;) {
    ssize_t n = read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return R::Fail(ErrorFromErrno(errno));
    if (n == 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
    if (content.size() > maxBytes) return R::Fail(kDeviceIoError);
  }
  return R::Of(std::move(content));
}

}  // namespace platform
