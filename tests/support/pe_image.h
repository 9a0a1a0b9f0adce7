// Tiny PE images for tests: a DOS header, the PE headers, one resource section and, when asked,
// a version resource holding a file version. Enough for a reader that walks the resource
// directory; not a runnable program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace testing_support {

struct PeImageOptions {
  bool pe32Plus = false;        // the 64-bit optional header
  bool versionResource = true;  // else an icon resource only
  std::uint32_t fixedInfoSignature = 0xFEEF04BDu;
};

// dwFileVersionMS and dwFileVersionLS of a version a.b.c.d.
constexpr std::uint64_t FileVersion(std::uint16_t a, std::uint16_t b, std::uint16_t c,
                                    std::uint16_t d) {
  return (std::uint64_t{a} << 48) | (std::uint64_t{b} << 32) | (std::uint64_t{c} << 16) | d;
}

std::string BuildPeImage(std::uint64_t fileVersion, const PeImageOptions& options = {});

// Offsets into an image BuildPeImage made, for tests that damage one field.
inline constexpr std::size_t kPeHeaderOffset = 0x40;
inline constexpr std::size_t kResourceFileOffset = 0x200;
inline constexpr std::size_t kVersionInfoOffset = kResourceFileOffset + 0x58;

}  // namespace testing_support
