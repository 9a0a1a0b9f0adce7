// The file version of a Windows program or library (a PE image): the VS_FIXEDFILEINFO of its
// version resource, found through the resource directory. The bytes are input from a stranger:
// every offset and size is checked before use, and a file of any size costs a few small reads.
// Internal to the platform layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace platform {

// Reads size bytes at offset into out; false when the file does not hold them all.
using ReadAt = std::function<bool(std::uint64_t offset, std::size_t size, unsigned char* out)>;

// dwFileVersionMS in the high 32 bits and dwFileVersionLS in the low ones; nothing when the file
// is not a PE image (32 or 64 bit) or has no well-formed version resource.
std::optional<std::uint64_t> PeFileVersion(const ReadAt& read);
std::optional<std::uint64_t> PeFileVersion(std::string_view image);

}  // namespace platform
