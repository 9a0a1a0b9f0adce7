/*
 * Checks and rewrites Windows path text purely as strings, without asking the disk.
 * ParseWindowsPath splits a path into its drive, whether it is rooted, and its names, checking
 * each with CheckName and storing it stripped. ApplyNames then resolves "." and ".." against a
 * base list, and FormatWindowsPath writes a WindowsLocation back out. IsMachineName is the
 * stricter test for a single entry name.
 */
#include "platform/windows_path.h"

#include <array>
#include <string_view>

#include "platform/codepage.h"

namespace platform {
namespace {

bool IsRefusedCharacter(char c) {
  // Bytes 0 to 31 are control characters; the cast keeps bytes above 127 from reading as negative
  // and being refused.
  if (static_cast<unsigned char>(c) < 32) return true;
  return std::string_view("<>:\"|?*").find(c) != std::string_view::npos;
}

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

bool IsPathSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsDeviceName(const std::string& name) {
  // The part before the first dot, without trailing spaces, decides: "CON.TXT" and "con " are
  // the console as much as "CON" is.
  std::string base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  base = UpperCp1252(base);
  static constexpr std::array<std::string_view, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
  for (auto device : kPlain) {
    if (base == device) return true;
  }
  // COM and LPT need exactly one digit from 1 to 9 after them: "COM1" is a device, "COM0" and
  // "COM10" are not.
  if (base.size() != 4) return false;
  std::string_view prefix(base.data(), 3);
  return (prefix == "COM" || prefix == "LPT") && base[3] >= '1' && base[3] <= '9';
}

std::string StripTrailingSpacesAndDots(const std::string& name) {
  if (name == "." || name == "..") return name;
  std::string stripped = name;
  while (!stripped.empty() && (stripped.back() == ' ' || stripped.back() == '.')) {
    stripped.pop_back();
  }
  return stripped;
}

Status CheckName(const std::string& name) {
  if (name == "." || name == "..") return Status{};
  // A name made only of spaces and dots, such as ". .", strips to nothing and is refused.
  if (StripTrailingSpacesAndDots(name).empty()) return Status{kBadFileName};
  for (char c : name) {
    if (IsRefusedCharacter(c)) return Status{kBadFileName};
  }
  if (IsDeviceName(name)) return Status{kBadFileName};
  return Status{};
}

bool IsMachineName(const std::string& name) {
  if (name == "." || name == ".." || name.find_first_of("\\/") != std::string::npos) return false;
  // A name that stripping would change, such as "A.", would name another entry when read back, so
  // it is not a machine name.
  return CheckName(name).ok() && StripTrailingSpacesAndDots(name) == name;
}

Result<ParsedPath> ParseWindowsPath(const std::string& path) {
  ParsedPath parsed;
  std::size_t at = 0;
  if (path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1])) {
    return Result<ParsedPath>::Fail(kBadFileName);  // network and device namespace paths
  }
  // A colon in second place makes the first character a drive, so "1:" fails as an unavailable
  // device instead of being read as a name.
  if (path.size() >= 2 && path[1] == ':' && !IsPathSeparator(path[0])) {
    if (!IsLetter(path[0])) return Result<ParsedPath>::Fail(kDeviceUnavailable);
    parsed.drive = UpperCp1252(path[0]);
    at = 2;
  }
  if (at < path.size() && IsPathSeparator(path[at])) parsed.rooted = true;

  std::string name;
  // Running on to i == size flushes the last name, and repeated separators give empty names that
  // are skipped, so "C:\A\\B" yields A and B.
  for (std::size_t i = at; i <= path.size(); ++i) {
    if (i < path.size() && !IsPathSeparator(path[i])) {
      name += path[i];
      continue;
    }
    if (name.empty()) continue;
    if (Status status = CheckName(name); !status.ok()) {
      return Result<ParsedPath>::Fail(status.error);
    }
    parsed.names.push_back(StripTrailingSpacesAndDots(name));
    name.clear();
  }
  return Result<ParsedPath>::Of(std::move(parsed));
}

std::vector<std::string> ApplyNames(std::vector<std::string> base,
                                    const std::vector<std::string>& names) {
  for (const auto& name : names) {
    if (name == ".") continue;
    if (name == "..") {
      if (!base.empty()) base.pop_back();
      continue;
    }
    base.push_back(name);
  }
  return base;
}

std::string FormatWindowsPath(const WindowsLocation& location) {
  std::string text{location.drive, ':'};
  if (location.names.empty()) return text + "\\";
  for (const auto& name : location.names) text += "\\" + name;
  return text;
}

std::string ParentOfWindowsPath(const std::string& path) {
  std::size_t last = path.find_last_of("\\/");
  if (last == std::string::npos) return std::string();
  std::string parent = path.substr(0, last);
  // A bare "C:" would mean that drive's current directory, so the root keeps its backslash.
  if (parent.size() == 2 && parent[1] == ':') return parent + "\\";
  // For "\B.EXE" the parent is the separator itself, the root of the current drive.
  if (parent.empty()) return path.substr(0, 1);
  return parent;
}

std::string JoinWindowsPath(const std::string& dir, const std::string& name) {
  if (dir.empty() || IsPathSeparator(dir.back())) return dir + name;
  return dir + "\\" + name;
}

}  // namespace platform
