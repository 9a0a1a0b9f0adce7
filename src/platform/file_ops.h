// File work on host paths: copies and whole-file writes that replace their target atomically
// through a temporary file in the same folder (so a link planted at the target is replaced, never
// written through), and small reads. Internal to the platform layer; errors are our numbers.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/status.h"

namespace platform {

// Temporary files start with this prefix, so that they are hidden on the machine.
inline constexpr const char* kTempPrefix = ".~ferravin-";

// Copies source to target through the kernel's copy offload (falling back to sendfile, then to
// read and write with a fixed buffer), keeping the source's permission bits and times. Source
// must be a regular file (75 otherwise); 76 when the target's folder is missing.
Status CopyHostFile(const std::filesystem::path& source, const std::filesystem::path& target);

// Replaces target with bytes, flushed to disk before the rename. mode: the new file's permission
// bits; without it 0666 less the umask.
Status WriteFileAtomically(const std::filesystem::path& target, const std::string& bytes,
                           std::optional<mode_t> mode = std::nullopt);

// The whole content of a small regular file (at most maxBytes); 53 when missing.
Result<std::string> ReadHostFile(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace platform
