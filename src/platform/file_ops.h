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

#include "platform/file_descriptor.h"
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
// times. 75 when the source is not a regular file, 76 when the target's folder is missing.
Status CopyHostFile(const HostSource& source, const std::filesystem::path& target);

// Replaces target with bytes, flushed to disk before it takes the target's place. mode: the new
// file's permission bits; without it 0666 less the umask.
Status WriteFileAtomically(const std::filesystem::path& target, const std::string& bytes,
                           std::optional<mode_t> mode = std::nullopt);

// The whole content of a small regular file (at most maxBytes); 53 when missing, 75 for a FIFO,
// device or folder (never waited on), 57 when larger than maxBytes.
Result<std::string> ReadHostFile(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace platform
