/*
 * Reads the configuration of a Wine prefix into a MachineConfig. It checks whether a folder is a
 * prefix, and it picks the 32-bit system folder. It reads only the listed keys from system.reg and
 * user.reg and derives the version word and the thousand separator from them. A registry file that
 * is missing, unreadable or too large yields no registry, so every derived value falls back to its
 * default.
 */
#include "platform/emulated/wine_prefix.h"

#include <sys/stat.h>

#include <optional>
#include <string_view>

#include "platform/codepage.h"
#include "platform/emulated/file_ops.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Registry files of real prefixes run to a few megabytes; anything far beyond is not read.
constexpr std::size_t kMaxRegistryFile = std::size_t{64} << 20;

constexpr const char* kUserWineKey = "Software\\Wine";
constexpr const char* kNtVersionKey = "Software\\Microsoft\\Windows NT\\CurrentVersion";
constexpr const char* k9xVersionKey = "Software\\Microsoft\\Windows\\CurrentVersion";
constexpr const char* kInternationalKey = "Control Panel\\International";

struct VersionName {
  const char* name;
  std::uint8_t major;
  std::uint8_t minor;
};

// The names Wine accepts for a prefix's version, compared exactly as it compares them.
constexpr VersionName kVersionNames[] = {
    {"win20", 2, 0},     {"win30", 3, 0},    {"win31", 3, 10},  {"win95", 4, 0},
    {"win98", 4, 10},    {"winme", 4, 90},   {"nt351", 3, 51},  {"nt40", 4, 0},
    {"win2000", 5, 0},   {"win2k", 5, 0},    {"nt2k", 5, 0},    {"nt2000", 5, 0},
    {"winxp", 5, 1},     {"winxp64", 5, 2},  {"win2003", 5, 2}, {"win2k3", 5, 2},
    {"vista", 6, 0},     {"winvista", 6, 0}, {"win2008", 6, 0}, {"win2k8", 6, 0},
    {"win2008r2", 6, 1}, {"win2k8r2", 6, 1}, {"win7", 6, 1},    {"win8", 6, 2},
    {"win81", 6, 3},     {"win10", 10, 0},   {"win11", 10, 0},
};

constexpr std::uint32_t kWindows10 = 10;  // 10.0, Wine's version when the prefix names none

std::uint32_t Word(std::uint32_t major, std::uint32_t minor) {
  // The minor version goes in the high byte and the major in the low byte. For example, Word(6, 1)
  // is 0x0106.
  return (minor << 8) | major;
}

// The leading decimal digits of text, as Wine's wcstoul reads them (0 when none), and the rest.
std::uint32_t LeadingNumber(std::string_view& text) {
  std::uint64_t value = 0;
  while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
    value = value * 10 + static_cast<std::uint64_t>(text.front() - '0');
    // Saturating at each digit keeps the value bounded, so a long run of digits cannot overflow
    // the 64-bit accumulator.
    if (value > 0xFFFFFFFFu) value = 0xFFFFFFFFu;
    text.remove_prefix(1);
  }
  return static_cast<std::uint32_t>(value);
}

// "major.minor[.build]" to the version word; nothing when there is no major version or a part
// does not fit the word's bytes.
std::optional<std::uint32_t> DottedVersion(std::string_view text) {
  std::uint32_t major = LeadingNumber(text);
  std::uint32_t minor = 0;
  if (!text.empty() && text.front() == '.') {
    text.remove_prefix(1);
    minor = LeadingNumber(text);
  }
  // A major version of 0 covers text with no leading digits. For example, "6.1.7601" gives 0x0106
  // (the build is ignored), while "256.0" and ".5" give nothing.
  if (major == 0 || major > 0xFF || minor > 0xFF) return std::nullopt;
  return Word(major, minor);
}

std::optional<WineRegistry> ReadRegistryFile(const fs::path& path,
                                             const std::vector<std::string>& keys) {
  // A failed read, including one over the size limit, is treated like an absent file.
  auto text = ReadHostFile(path, kMaxRegistryFile);
  if (!text.ok()) return std::nullopt;
  return ParseWineRegistry(text.value, keys);
}

bool IsFolder(const fs::path& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::vector<std::string> WineSystemKeys() {
  return {kNtVersionKey, k9xVersionKey};
}

std::vector<std::string> WineUserKeys() {
  return {kUserWineKey, kInternationalKey};
}

bool IsWinePrefix(const fs::path& root) {
  struct stat st;
  // lstat, so a system.reg that is a link counts even when the link reaches nothing.
  return IsFolder(root / "dosdevices") && lstat((root / "system.reg").c_str(), &st) == 0;
}

std::uint32_t WineVersion(const WineRegistry* system, const WineRegistry* user) {
  // The version sources are tried in turn: the version name in user.reg, the NT major and minor
  // numbers, the NT CurrentVersion text, then the 9x VersionNumber text, and finally 10.0.
  if (const RegistryKey* wine = user ? user->Find(kUserWineKey) : nullptr) {
    if (auto name = wine->Text("Version")) {
      for (const VersionName& known : kVersionNames) {
        // A name not in the table, or differing in case, falls through to system.reg.
        if (*name == known.name) return Word(known.major, known.minor);
      }
    }
  }
  if (const RegistryKey* nt = system ? system->Find(kNtVersionKey) : nullptr) {
    auto major = nt->Number("CurrentMajorVersionNumber");
    auto minor = nt->Number("CurrentMinorVersionNumber");
    // Both numbers must be present, the major must be nonzero and each must fit a byte; otherwise
    // the CurrentVersion text is tried next.
    if (major && minor && *major != 0 && *major <= 0xFF && *minor <= 0xFF) {
      return Word(*major, *minor);
    }
    if (auto text = nt->Text("CurrentVersion")) {
      if (auto word = DottedVersion(*text)) return *word;
    }
  }
  if (const RegistryKey* windows = system ? system->Find(k9xVersionKey) : nullptr) {
    if (auto text = windows->Text("VersionNumber")) {
      if (auto word = DottedVersion(*text)) return *word;
    }
  }
  return Word(kWindows10, 0);
}

std::string WineThousandSeparator(const WineRegistry* user) {
  const RegistryKey* international = user ? user->Find(kInternationalKey) : nullptr;
  if (!international) return ",";
  auto separator = international->Text("sThousand");
  if (!separator) return ",";
  // A separator with no exact CP1252 form falls back to a comma.
  return Utf8ToCp1252Exact(*separator).value_or(",");
}

std::string WineDriveLabel(const std::string& fileText) {
  std::string_view label(fileText);
  // Only trailing spaces and line ends are stripped; leading ones stay.
  while (!label.empty() && (label.back() == ' ' || label.back() == '\r' || label.back() == '\n')) {
    label.remove_suffix(1);
  }
  auto converted = Utf8ToCp1252Exact(std::string(label));
  if (!converted) return std::string();
  // A label is one line of printable characters.
  for (char c : *converted) {
    // Any byte below 0x20, such as a tab or an inner line break, rejects the whole label, which is
    // then returned empty.
    if (static_cast<unsigned char>(c) < 0x20) return std::string();
  }
  return *converted;
}

MachineConfig ReadWinePrefixConfig(const fs::path& root) {
  MachineConfig config;
  config.winePrefix = true;
  config.windowsDirectory = "C:\\windows";
  config.systemDirectory = "C:\\windows\\system32";
  // A 64-bit prefix gives 32-bit programs its syswow64 folder as their system32.
  if (IsFolder(root / "dosdevices" / "c:" / "windows" / "syswow64")) {
    config.systemHostName = "syswow64";
  }
  auto system = ReadRegistryFile(root / "system.reg", WineSystemKeys());
  auto user = ReadRegistryFile(root / "user.reg", WineUserKeys());
  config.version = WineVersion(system ? &*system : nullptr, user ? &*user : nullptr);
  config.thousandSeparator = WineThousandSeparator(user ? &*user : nullptr);
  return config;
}

}  // namespace platform
