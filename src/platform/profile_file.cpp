/*
 * Reads and edits INI text held in memory. The text is split into lines at LF with a trailing CR
 * dropped. A section is found by its name in any letter case, and only the first section of that
 * name is searched for a key, also matched in any case. Writing returns the whole new text with
 * CRLF line endings. CheckProfileEntry refuses a section, key or value that would break a line or
 * change how the written line is read.
 */
#include "platform/profile_file.h"

#include <vector>

#include "platform/codepage.h"

namespace platform {
namespace {

// Trims only spaces and tabs; a line of nothing but blanks gives the empty string.
std::string Trim(const std::string& text) {
  const char* blanks = " \t";
  std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  std::size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

// A final newline adds no empty last line: "a\n" gives {"a"}, and empty text gives no lines at
// all.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// The section name of a "[name]" line.
std::optional<std::string> SectionOf(const std::string& line) {
  // A "[name" line with no ']' still counts and takes the rest of the line, and text after ']' is
  // ignored: "[Boot] x" gives "Boot".
  std::string trimmed = Trim(line);
  if (trimmed.empty() || trimmed[0] != '[') return std::nullopt;
  std::size_t close = trimmed.find(']');
  return Trim(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
}

struct KeyLine {
  std::string key;
  std::string value;
};

// The key and raw value of a "key=value" line; comments (";") and lines without "=" have none.
std::optional<KeyLine> KeyOf(const std::string& line) {
  std::string trimmed = Trim(line);
  // A line starting with '[' is never a key line, even when it holds '='.
  if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '[') return std::nullopt;
  std::size_t equals = trimmed.find('=');
  if (equals == std::string::npos) return std::nullopt;
  // Splits at the first '=': "a=b=c" gives key "a" and value "b=c".
  return KeyLine{Trim(trimmed.substr(0, equals)), Trim(trimmed.substr(equals + 1))};
}

// Strips one pair of matching quotes only: "\"x\"" gives x, while "\"x'" and a lone quote stay as
// they are.
std::string Unquote(const std::string& value) {
  if (value.size() < 2) return value;
  char first = value.front();
  if ((first == '"' || first == '\'') && value.back() == first) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// Index of the first line of the first section named section, or lines.size().
std::size_t FindSection(const std::vector<std::string>& lines, const std::string& section) {
  // With duplicate sections, only the first is ever read or written; keys in the later ones are
  // never reached.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto name = SectionOf(lines[i]);
    if (name && EqualsIgnoringCase(*name, section)) return i;
  }
  return lines.size();
}

// Index of the line after the section that starts at sectionLine: the next section's line or
// the end.
std::size_t SectionEnd(const std::vector<std::string>& lines, std::size_t sectionLine) {
  // Any '[' line, even a malformed one, ends the section.
  std::size_t i = sectionLine + 1;
  while (i < lines.size() && !SectionOf(lines[i])) ++i;
  return i;
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace

std::optional<std::string> ReadProfileValue(const std::string& text, const std::string& sectionName,
                                            const std::string& keyName) {
  std::string section = Trim(sectionName);
  std::string key = Trim(keyName);
  std::vector<std::string> lines = SplitLines(text);
  std::size_t start = FindSection(lines, section);
  if (start == lines.size()) return std::nullopt;
  std::size_t end = SectionEnd(lines, start);
  for (std::size_t i = start + 1; i < end; ++i) {
    auto entry = KeyOf(lines[i]);
    // The first matching key wins, and its value is unquoted, so a stored 'a' reads back as a.
    if (entry && EqualsIgnoringCase(entry->key, key)) return Unquote(entry->value);
  }
  return std::nullopt;
}

std::string WriteProfileValue(const std::string& text, const std::string& sectionName,
                              const std::string& keyName, const std::string& value) {
  std::string section = Trim(sectionName);
  std::string key = Trim(keyName);
  std::vector<std::string> lines = SplitLines(text);
  std::size_t start = FindSection(lines, section);
  // A missing section is appended at the end of the text, holding just this key.
  if (start == lines.size()) {
    lines.push_back("[" + section + "]");
    lines.push_back(key + "=" + value);
    return JoinCrLf(lines);
  }
  std::size_t end = SectionEnd(lines, start);
  for (std::size_t i = start + 1; i < end; ++i) {
    auto entry = KeyOf(lines[i]);
    if (!entry || !EqualsIgnoringCase(entry->key, key)) continue;
    // Keeps the key's stored spelling but drops its surrounding blanks; the value is written raw,
    // so one wrapped in matching quotes reads back without them.
    lines[i] = entry->key + "=" + value;
    return JoinCrLf(lines);
  }
  // After the section's last non-blank line, so blank lines before the next section stay there.
  std::size_t insert = end;
  while (insert > start + 1 && Trim(lines[insert - 1]).empty()) --insert;
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert), key + "=" + value);
  return JoinCrLf(lines);
}

Status CheckProfileEntry(const std::string& section, const std::string& key,
                         const std::string& value) {
  const auto breaksLine = [](const std::string& s) {
    // The length 3 keeps NUL in the set; built from a plain literal, the string would end at the
    // NUL.
    return s.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
  };
  if (breaksLine(section) || breaksLine(key) || breaksLine(value)) return Status{kBadFileName};
  std::string trimmedKey = Trim(key);
  // A key that would read as a comment or a section line, or that holds '=' and so would move the
  // split point, is refused.
  if (trimmedKey.empty() || trimmedKey[0] == ';' || trimmedKey[0] == '[' ||
      key.find('=') != std::string::npos) {
    return Status{kBadFileName};
  }
  // A ']' in the section name would cut the name short when read back; every refusal here is
  // kBadFileName.
  if (Trim(section).empty() || section.find(']') != std::string::npos) {
    return Status{kBadFileName};
  }
  return Status{};
}

}  // namespace platform
