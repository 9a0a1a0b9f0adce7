/*
 * Builds a minimal PE file in memory. The resource section is laid out first, then headers that
 * end at kResourceFileOffset and point at it, and the two are joined. Put16 and Put32 write
 * little-endian values into strings already sized for them, so every offset must fall inside its
 * buffer.
 */
#include "support/pe_image.h"

namespace testing_support {
namespace {

// The data entry's RVA is counted from here, so the version data sits at this RVA plus 0x58.
constexpr std::uint32_t kSectionRva = 0x1000;

void Put16(std::string& out, std::size_t at, std::uint32_t value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::size_t at, std::uint32_t value) {
  Put16(out, at, value & 0xFFFF);
  Put16(out, at + 2, value >> 16);
}

}  // namespace

std::string BuildPeImage(std::uint64_t fileVersion, const PeImageOptions& options) {
  // Resource section: three directory levels (type, name, language), one data entry, and the
  // VS_VERSIONINFO with its VS_FIXEDFILEINFO.
  std::string rsrc(0x58 + 40 + 52, '\0');
  Put16(rsrc, 0x0E, 1);                                 // root: one entry by number
  Put32(rsrc, 0x10, options.versionResource ? 16 : 3);  // RT_VERSION, or RT_ICON
  // The set high bit marks the offset as a subdirectory; the name level starts at 0x18.
  Put32(rsrc, 0x14, 0x80000000u | 0x18);
  Put16(rsrc, 0x18 + 0x0E, 1);  // name level
  Put32(rsrc, 0x18 + 0x10, 1);
  Put32(rsrc, 0x18 + 0x14, 0x80000000u | 0x30);
  Put16(rsrc, 0x30 + 0x0E, 1);  // language level
  Put32(rsrc, 0x30 + 0x10, 0x409);
  // No high bit here, so 0x48 is read as a data entry rather than another directory.
  Put32(rsrc, 0x30 + 0x14, 0x48);
  Put32(rsrc, 0x48, kSectionRva + 0x58);  // data entry: RVA and size
  Put32(rsrc, 0x4C, 40 + 52);
  Put16(rsrc, 0x58, 40 + 52);  // wLength
  Put16(rsrc, 0x5A, 52);       // wValueLength
  const std::string key = "VS_VERSION_INFO";
  // The key is written as UTF-16 after the three 16-bit header words. Its 15 characters end at
  // 0x58 + 36, which leaves zeros for the terminator and padding before the fixed info at offset
  // 40.
  for (std::size_t i = 0; i < key.size(); ++i) Put16(rsrc, 0x58 + 6 + 2 * i, key[i]);
  const std::size_t fixed = 0x58 + 40;
  Put32(rsrc, fixed, options.fixedInfoSignature);
  Put32(rsrc, fixed + 4, 0x00010000);
  Put32(rsrc, fixed + 8, static_cast<std::uint32_t>(fileVersion >> 32));
  Put32(rsrc, fixed + 12, static_cast<std::uint32_t>(fileVersion));

  std::string image(kResourceFileOffset, '\0');
  image[0] = 'M';
  image[1] = 'Z';
  Put32(image, 0x3C, kPeHeaderOffset);
  const std::size_t pe = kPeHeaderOffset;
  image.replace(pe, 4, std::string("PE\0\0", 4));
  const std::uint32_t optionalSize = options.pe32Plus ? 240 : 224;
  Put16(image, pe + 4, options.pe32Plus ? 0x8664 : 0x14C);
  Put16(image, pe + 6, 1);  // one section
  Put16(image, pe + 20, optionalSize);
  const std::size_t opt = pe + 24;
  Put16(image, opt, options.pe32Plus ? 0x20B : 0x10B);
  // The data-directory count sits 92 bytes into a PE32 optional header and 108 into PE32+. The
  // 8-byte entries follow it, and entry 2 is the resource table.
  const std::size_t count = opt + (options.pe32Plus ? 108 : 92);
  Put32(image, count, 16);
  Put32(image, count + 4 + 2 * 8, kSectionRva);
  Put32(image, count + 4 + 2 * 8 + 4, static_cast<std::uint32_t>(rsrc.size()));
  const std::size_t section = opt + optionalSize;
  image.replace(section, 5, ".rsrc");
  Put32(image, section + 8, static_cast<std::uint32_t>(rsrc.size()));
  Put32(image, section + 12, kSectionRva);
  Put32(image, section + 16, static_cast<std::uint32_t>(rsrc.size()));
  Put32(image, section + 20, kResourceFileOffset);
  return image + rsrc;
}

}  // namespace testing_support
