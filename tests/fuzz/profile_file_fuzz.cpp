// libFuzzer target for profile (INI) text: reading never fails on any text; a write the
// platform accepts reads back as the value (blanks around it and one pair of matching quotes
// dropped, as every profile read does), also when the section and key are asked in another
// letter case; every other line is kept byte for byte; every line of the result ends in CR LF;
// and writing the same entry again changes nothing.
// Input: section, key and value, each ended by a 0x1F byte, then the file text.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/profile_file.h"
#include "platform/codepage.h"

namespace {

using fuzz::Require;

// The next field up to a 0x1F byte (or the end), moving at past it.
std::string Field(const std::string& input, std::size_t& at) {
  std::size_t end = input.find('\x1F', at);
  if (end == std::string::npos) end = input.size();
  std::string field = input.substr(at, end - at);
  at = end < input.size() ? end + 1 : end;
  return field;
}

// The lines of a text as a profile reader sees them: ended by LF, a CR before it dropped.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::string Trimmed(const std::string& text) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// What a profile read gives for a value written as it is.
std::string AsRead(const std::string& value) {
  std::string trimmed = Trimmed(value);
  if (trimmed.size() >= 2 && (trimmed.front() == '"' || trimmed.front() == '\'') &&
      trimmed.back() == trimmed.front()) {
    return trimmed.substr(1, trimmed.size() - 2);
  }
  return trimmed;
}

// Lowers ASCII letters, so that a lookup in upper case and one in lower case both differ from
// most spellings the fuzzer gives.
std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool IsKeyLineOf(const std::string& line, const std::string& key, const std::string& value) {
  std::size_t equals = line.find('=');
  return equals != std::string::npos && line.substr(equals + 1) == value &&
         platform::EqualsIgnoringCase(Trimmed(line.substr(0, equals)), Trimmed(key));
}

// The written text's lines are the original ones with only the entry's line changed or added.
void RequireOtherLinesKept(const std::vector<std::string>& before,
                           const std::vector<std::string>& after, const std::string& section,
                           const std::string& key, const std::string& value,
                           const std::string& given) {
  if (after.size() == before.size()) {
    std::size_t changed = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
      if (after[i] == before[i]) continue;
      ++changed;
      Require(IsKeyLineOf(after[i], key, value), "a line other than the key's changed", given);
    }
    Require(changed <= 1, "more than one line changed", given);
    return;
  }
  if (after.size() == before.size() + 1) {
    std::size_t i = 0;
    while (i < before.size() && before[i] == after[i]) ++i;
    Require(IsKeyLineOf(after[i], key, value), "the added line is not the key's", given);
    for (; i < before.size(); ++i) {
      Require(before[i] == after[i + 1], "a line after the added key changed", given);
    }
    return;
  }
  Require(after.size() == before.size() + 2, "lines lost or more than two added", given);
  for (std::size_t i = 0; i < before.size(); ++i) {
    Require(before[i] == after[i], "a line changed before an added section", given);
  }
  Require(after[before.size()] == "[" + Trimmed(section) + "]", "added section line", given);
  Require(IsKeyLineOf(after.back(), key, value), "the added section's line", given);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string given(reinterpret_cast<const char*>(data), size);
  std::size_t at = 0;
  const std::string section = Field(given, at);
  const std::string key = Field(given, at);
  const std::string value = Field(given, at);
  const std::string text = given.substr(at);

  // Reading takes any text and any names.
  const auto before = platform::ReadProfileValue(text, section, key);
  if (before) {
    Require(before->find('\n') == std::string::npos, "a value read with a line break", given);
  }
  if (!platform::CheckProfileEntry(section, key, value).ok()) return 0;

  const std::string written = platform::WriteProfileValue(text, section, key, value);
  for (std::size_t i = written.find('\n'); i != std::string::npos; i = written.find('\n', i + 1)) {
    Require(i > 0 && written[i - 1] == '\r', "a line not ended by CR LF", given);
  }
  Require(written.empty() || written.back() == '\n', "the last line not ended", given);

  const std::string expected = AsRead(value);
  const auto read = platform::ReadProfileValue(written, section, key);
  Require(read && *read == expected, "the written value does not read back", given);
  const auto upper = platform::ReadProfileValue(written, platform::UpperCp1252(section),
                                                platform::UpperCp1252(key));
  Require(upper && *upper == expected, "the value not found in upper case", given);
  const auto lower = platform::ReadProfileValue(written, LowerAscii(section), LowerAscii(key));
  Require(lower && *lower == expected, "the value not found in lower case", given);

  RequireOtherLinesKept(Lines(text), Lines(written), section, key, value, given);
  Require(platform::WriteProfileValue(written, section, key, value) == written,
          "writing the same entry again changed the text", given);
  return 0;
}
