// File work on host paths: copies and whole-file writes that replace their target only once
// complete (ReplacementFile, so that a link planted at the target is replaced, never written
// through), and small reads. Internal to the platform layer; errors are our numbers.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/emulated/file_descriptor.h"
#include "platform/status.h"

namespace platform {

// A host file opened for reading, with its status. error: errno when it could not be opened.
struct HostSource {
  FileDescriptor fd;
  struct stat status {};
  int error = 0;
};

// Opens path to copy from, without blocking on a FIFO or taking a terminal.
HostSource OpenHostSource(const std::filesystem::path& path);

// Copies an opened regular file to target through the kernel's copy offload (falling back to
// sendfile, then to read and write with a fixed buffer), keeping the source's permission bits and
// times, and its holes when it is sparse (as cp does). 75 when the source is not a regular file,
// 76 when the target's folder is missing.
Status CopyHostFile(const HostSource& source, const std::filesystem::path& target);
// The same to the entry name (a host name, no separator) of the folder open as folderFd: a free
// name is written in place, a taken one replaced whole (ReplacementFile) once the copy is complete.
Status CopyHostFileAt(const HostSource& source, int folderFd, const std::string& name);

// Replaces target with bytes, flushed to disk before it takes the target's place. mode: the new
// file's permission bits; without it 0666 less the umask.
Status WriteFileAtomically(const std::filesystem::path& target, const std::string& bytes,
                           std::optional<mode_t> mode = std::nullopt);

// How ReadHostFile treats a symbolic link at the path.
enum class Links { kFollow, kAbsent };

// The whole content of a small regular file (at most maxBytes, else 57; a file already larger is
// not read at all). Never blocks: the file is opened without waiting, and anything but a regular
// file (a FIFO, a device, a folder, or a link to one) reads as a missing file, 53, as does a link
// itself when links is kAbsent. status: the file's status, when given and the file was read.
Result<std::string> ReadHostFile(const std::filesystem::path& path, std::size_t maxBytes,
                                 Links links = Links::kFollow, struct stat* status = nullptr);

}  // namespace platform
