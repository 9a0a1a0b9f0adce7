// libFuzzer target for machine names on the host. The input, taken as a CP1252 machine name,
// has a host name exactly when none of its bytes is one CP1252 leaves undefined; that host name
// is well-formed UTF-8 with one character per byte, each the byte's CP1252 character, and it
// converts back to the same name. The input, taken as a host (UTF-8) name, converts to a machine
// name exactly when it is well-formed UTF-8 of characters CP1252 has, and that name converts
// back to the same host name. The lossy conversions agree with the exact ones where those
// succeed. A host file of that name is listed, and found in another letter case, only under
// that machine name; and it is, when the name is not hidden and holds no character a Windows
// name refuses (so the check holds whether or not listings leave such names out).
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/codepage.h"
#include "platform/emulated/host_names.h"
#include "platform/windows_path.h"

namespace {

using fuzz::Require;

// The bytes 0x80..0x9F of CP1252 as Unicode code points; 0 where CP1252 has no character.
constexpr char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The character of a CP1252 byte, or nothing for an undefined byte.
std::optional<char32_t> Cp1252Character(unsigned char byte) {
  if (byte < 0x80 || byte >= 0xA0) return byte;
  char32_t c = kHigh[byte - 0x80];
  if (c == 0) return std::nullopt;
  return c;
}

// The code points of well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF),
// or nothing.
std::optional<std::vector<char32_t>> DecodeUtf8(const std::string& text) {
  std::vector<char32_t> out;
  std::size_t i = 0;
  while (i < text.size()) {
    auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length = byte < 0x80    ? 1
                         : byte >= 0xF0 ? 4
                         : byte >= 0xE0 ? 3
                         : byte >= 0xC0 ? 2
                                        : 0;
    if (length == 0 || i + length > text.size()) return std::nullopt;
    char32_t c = length == 1 ? byte : byte & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (next & 0x3F);
    }
    static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      return std::nullopt;
    }
    out.push_back(c);
    i += length;
  }
  return out;
}

// The CP1252 byte of a code point, or nothing when CP1252 has no such character.
std::optional<char> Cp1252Byte(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (unsigned i = 0; i < 32; ++i) {
    if (kHigh[i] == c && c != 0) return static_cast<char>(0x80 + i);
  }
  return std::nullopt;
}

void CheckMachineName(const std::string& name) {
  std::vector<char32_t> expected;
  bool defined = true;
  for (unsigned char byte : name) {
    auto c = Cp1252Character(byte);
    if (!c) defined = false;
    if (c) expected.push_back(*c);
  }
  const auto host = platform::HostName(name);
  Require(host.ok() == defined, "a host name for a name with undefined bytes, or none", name);
  if (!host.ok()) {
    Require(host.error == platform::kBadFileName, "a refused name with another error", name);
    return;
  }
  const auto decoded = DecodeUtf8(host.value);
  Require(decoded.has_value(), "a host name that is not well-formed UTF-8", name);
  Require(*decoded == expected, "a host name with other characters", name);
  const auto back = platform::Utf8ToCp1252Exact(host.value);
  Require(back && *back == name, "a host name that does not convert back", name);
  Require(platform::Cp1252ToUtf8(name) == host.value, "the lossy conversion differs", name);
}

void CheckHostName(const std::string& host) {
  std::optional<std::string> expected;
  if (auto decoded = DecodeUtf8(host)) {
    expected = std::string();
    for (char32_t c : *decoded) {
      auto byte = Cp1252Byte(c);
      if (!byte) {
        expected.reset();
        break;
      }
      *expected += *byte;
    }
  }
  const auto name = platform::Utf8ToCp1252Exact(host);
  Require(name == expected, "a machine name other than the host name's characters", host);
  if (!name) return;
  const auto back = platform::HostName(*name);
  Require(back.ok() && back.value == host, "a machine name that does not convert back", host);
  Require(platform::Utf8ToCp1252(host) == *name, "the lossy conversion differs", host);
}

// A folder of its own for the host files, removed at the end of the process.
struct TemporaryFolder {
  TemporaryFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "ferravin-fuzz-names-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

bool CanNameHostFile(const std::string& host) {
  return !host.empty() && host.size() <= 255 && host != "." && host != ".." &&
         host.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

bool HoldsRefusedCharacter(const std::string& name) {
  for (unsigned char c : name) {
    if (c < 0x20 || std::string("<>:\"|?*\\/").find(static_cast<char>(c)) != std::string::npos) {
      return true;
    }
  }
  return false;
}

void CheckListing(const std::string& host) {
  static TemporaryFolder folder;
  if (!CanNameHostFile(host)) return;
  const std::filesystem::path file = folder.path / host;
  int fd = open(file.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
  Require(fd >= 0, "the host file cannot be made", host);
  close(fd);
  const auto name = platform::Utf8ToCp1252Exact(host);
  // Shown exactly when Windows can hold the name; anything else is invisible to the machine.
  const bool mustShow = name && host[0] != '.' && platform::IsMachineName(*name);

  const auto listing = platform::ListHostDirectory(folder.path);
  Require(listing.ok() && listing.value.size() <= 1, "the folder does not list", host);
  if (!listing.value.empty()) {
    Require(name && listing.value[0].name == *name, "listed under another name", host);
    Require(host[0] != '.', "a hidden name listed", host);
    Require(platform::IsMachineName(*name) && !HoldsRefusedCharacter(*name),
            "a name Windows cannot hold listed", host);
    Require(listing.value[0].kind == platform::EntryKind::kFile, "a file not listed as one", host);
  }
  Require(!mustShow || listing.value.size() == 1, "a plain name not listed", host);

  std::size_t entries = 0;
  const auto found =
      platform::ScanForStoredName(folder.path, platform::UpperCp1252(name.value_or(host)), entries);
  if (found) Require(name && *found == *name, "found under another name", host);
  Require(!mustShow || found, "a plain name not found in upper case", host);
  Require(unlink(file.c_str()) == 0, "the host file cannot be removed", host);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  CheckMachineName(input);
  CheckHostName(input);
  CheckListing(input);
  return 0;
}
