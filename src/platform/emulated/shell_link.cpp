/*
 * Builds the bytes of a Shell Link file in memory: a fixed header whose flags announce the blocks
 * that follow, a link info block with a volume ID and the target's local path, then counted
 * strings for the name, the working folder and, when there are any, the arguments, and a zero
 * terminal block. Every integer is written little-endian by the Put helpers, appending to one
 * string in file order. All four strings are checked before any byte is written, so a failure
 * returns no partial link.
 */
#include "platform/emulated/shell_link.h"

#include <cstdint>

namespace platform {
namespace {

// LinkFlags
constexpr std::uint32_t kHasLinkInfo = 0x00000002;
constexpr std::uint32_t kHasName = 0x00000004;
constexpr std::uint32_t kHasWorkingDir = 0x00000010;
constexpr std::uint32_t kHasArguments = 0x00000020;
// IsUnicode (0x80) stays clear: the strings are in the system code page.

constexpr std::uint32_t kHeaderSize = 0x4C;
constexpr std::uint32_t kFileAttributeNormal = 0x00000080;
constexpr std::uint32_t kShowNormal = 1;

// LinkInfo
constexpr std::uint32_t kLinkInfoHeaderSize = 0x1C;
constexpr std::uint32_t kVolumeIdAndLocalBasePath = 0x00000001;
constexpr std::uint32_t kVolumeIdHeaderSize = 0x10;
constexpr std::uint32_t kDriveFixed = 3;

// 00021401-0000-0000-C000-000000000046 in its stored byte order.
constexpr unsigned char kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                          0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

void PutU16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void PutU32(std::string& out, std::uint32_t v) {
  // Low byte first: 0x4C gives the bytes 4C 00 00 00.
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void PutZeros(std::string& out, std::size_t count) {
  out.append(count, '\0');
}

std::string Header(bool hasArguments) {
  std::string out;
  // The fields below add up to 76 bytes (4 + 16 + 4 + 4 + 24 + 4 + 4 + 4 + 2 + 10), which is the
  // size written here.
  PutU32(out, kHeaderSize);
  out.append(reinterpret_cast<const char*>(kLinkClsid), sizeof kLinkClsid);
  // Empty arguments are left out: readers reject a counted string of length zero.
  PutU32(out, kHasLinkInfo | kHasName | kHasWorkingDir | (hasArguments ? kHasArguments : 0));
  PutU32(out, kFileAttributeNormal);
  PutZeros(out, 3 * 8);  // creation, access and write times
  PutU32(out, 0);        // file size
  PutU32(out, 0);        // icon index
  PutU32(out, kShowNormal);
  PutU16(out, 0);            // hot key
  PutZeros(out, 2 + 4 + 4);  // reserved
  return out;
}

std::string LinkInfo(const std::string& localBasePath) {
  std::string volumeId;
  // 17: the 16-byte volume ID header and one zero byte for the empty label that the label offset
  // points at.
  PutU32(volumeId, kVolumeIdHeaderSize + 1);  // header and the empty label's zero
  PutU32(volumeId, kDriveFixed);
  PutU32(volumeId, 0);                    // serial number
  PutU32(volumeId, kVolumeIdHeaderSize);  // label offset
  volumeId += '\0';

  const auto volumeIdOffset = kLinkInfoHeaderSize;
  const auto localBasePathOffset = volumeIdOffset + static_cast<std::uint32_t>(volumeId.size());
  // Offsets count from the start of the link info block. For "C:\A.EXE" the volume ID starts at
  // 28, the path at 45, the suffix at 45 + 9 = 54, and the block is 55 bytes long.
  const auto suffixOffset =
      localBasePathOffset + static_cast<std::uint32_t>(localBasePath.size() + 1);
  const auto size = suffixOffset + 1;

  std::string out;
  PutU32(out, size);
  PutU32(out, kLinkInfoHeaderSize);
  PutU32(out, kVolumeIdAndLocalBasePath);
  PutU32(out, volumeIdOffset);
  PutU32(out, localBasePathOffset);
  PutU32(out, 0);  // no network location
  PutU32(out, suffixOffset);
  out += volumeId;
  out += localBasePath;
  out += '\0';
  out += '\0';  // empty common path suffix
  return out;
}

void PutCountedString(std::string& out, const std::string& text) {
  // With IsUnicode clear the count is the byte length, and no terminator follows the text.
  PutU16(out, static_cast<std::uint16_t>(text.size()));
  out += text;
}

}  // namespace

Result<std::string> BuildShellLink(const ShellLinkFields& fields) {
  for (const std::string* text :
       {&fields.targetPath, &fields.name, &fields.workingDirectory, &fields.arguments}) {
    // Each string must fit the 16-bit count, and an inner zero byte would cut short the target
    // path, which link info stores zero-terminated.
    if (text->size() > 0xFFFF || text->find('\0') != std::string::npos) {
      return Result<std::string>::Fail(kBadFileName);
    }
  }
  const bool hasArguments = !fields.arguments.empty();
  std::string out = Header(hasArguments);
  out += LinkInfo(fields.targetPath);
  PutCountedString(out, fields.name);
  PutCountedString(out, fields.workingDirectory);
  if (hasArguments) PutCountedString(out, fields.arguments);
  PutU32(out, 0);  // terminal block
  return Result<std::string>::Of(std::move(out));
}

}  // namespace platform
