#include "platform/emulated/wine_registry.h"

#include <set>

namespace platform {
namespace {

constexpr std::string_view kHeader = "WINE REGISTRY Version 2";

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendUtf8(std::string& out, std::uint32_t code) {
  // A lone surrogate has no UTF-8 form.
  if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// UTF-16 code units in UTF-8, pairs of surrogates joined.
std::string Utf16ToUtf8(const std::vector<std::uint32_t>& units) {
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    std::uint32_t unit = units[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
      continue;
    }
    AppendUtf8(out, unit);
  }
  return out;
}

// A string of UTF-16LE bytes, up to its first zero unit.
std::string Utf16LeBytesToUtf8(const std::string& bytes) {
  std::vector<std::uint32_t> units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    std::uint32_t unit =
        static_cast<unsigned char>(bytes[i]) |
        (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8);
    if (unit == 0) break;
    units.push_back(unit);
  }
  return Utf16ToUtf8(units);
}

// Reads an escaped string from pos up to the unescaped terminator (a quote, or "]" for a key
// path) and leaves pos after the terminator. Nothing when the line ends first. Escapes: the
// C letters, "\e", "\xHHHH" (up to four hex digits, one UTF-16 unit), up to three octal digits,
// and a backslash before any other character standing for that character. Bytes outside the
// escapes are taken as they are (the files are UTF-8).
std::optional<std::string> ReadEscaped(std::string_view line, std::size_t& pos, char terminator) {
  std::string out;
  std::vector<std::uint32_t> units;  // escaped units waiting to be joined into characters
  auto flush = [&] {
    out += Utf16ToUtf8(units);
    units.clear();
  };
  while (pos < line.size()) {
    char c = line[pos++];
    if (c == terminator) {
      flush();
      return out;
    }
    if (c != '\\') {
      flush();
      out += c;
      continue;
    }
    if (pos >= line.size()) return std::nullopt;
    char e = line[pos++];
    std::uint32_t unit = 0;
    switch (e) {
      case 'a':
        unit = 7;
        break;
      case 'b':
        unit = 8;
        break;
      case 'e':
        unit = 27;
        break;
      case 'f':
        unit = 12;
        break;
      case 'n':
        unit = 10;
        break;
      case 'r':
        unit = 13;
        break;
      case 't':
        unit = 9;
        break;
      case 'v':
        unit = 11;
        break;
      case 'x': {
        int digits = 0;
        while (digits < 4 && pos < line.size() && HexDigit(line[pos]) >= 0) {
          unit = unit * 16 + static_cast<std::uint32_t>(HexDigit(line[pos++]));
          ++digits;
        }
        if (digits == 0) unit = 'x';
        break;
      }
      default:
        if (e >= '0' && e <= '7') {
          unit = static_cast<std::uint32_t>(e - '0');
          for (int digits = 1;
               digits < 3 && pos < line.size() && line[pos] >= '0' && line[pos] <= '7'; ++digits) {
            unit = unit * 8 + static_cast<std::uint32_t>(line[pos++] - '0');
          }
          break;
        }
        flush();
        out += e;
        continue;
    }
    units.push_back(unit);
  }
  return std::nullopt;
}

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// A hex number of 1 to 8 digits that makes up the whole text.
std::optional<std::uint32_t> ParseHexNumber(std::string_view text) {
  if (text.empty() || text.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return value;
}

// "(N):" after "hex" or "str": the type N in hex, with pos left after the colon.
std::optional<std::uint32_t> ReadTypeSuffix(std::string_view text, std::size_t& pos) {
  if (pos >= text.size() || text[pos] != '(') return std::nullopt;
  std::size_t close = text.find(')', pos);
  if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') {
    return std::nullopt;
  }
  auto type = ParseHexNumber(text.substr(pos + 1, close - pos - 1));
  pos = close + 2;
  return type;
}

// Comma-separated byte pairs ("01,ff,a0"); nothing when one is malformed.
std::optional<std::string> ParseHexBytes(std::string_view text) {
  std::string bytes;
  text = TrimRight(text);
  while (!text.empty()) {
    text = TrimLeft(text);
    if (text.size() < 2 || HexDigit(text[0]) < 0 || HexDigit(text[1]) < 0) return std::nullopt;
    bytes += static_cast<char>(HexDigit(text[0]) * 16 + HexDigit(text[1]));
    text.remove_prefix(2);
    text = TrimLeft(text);
    if (text.empty()) break;
    if (text.front() != ',') return std::nullopt;
    text.remove_prefix(1);
  }
  return bytes;
}

}  // namespace

void RegistryKey::Set(const std::string& name, RegistryValue value) {
  values_[Lower(name)] = std::move(value);
}

const RegistryValue* RegistryKey::Find(std::string_view name) const {
  auto found = values_.find(Lower(name));
  return found == values_.end() ? nullptr : &found->second;
}

std::optional<std::string> RegistryKey::Text(std::string_view name) const {
  const RegistryValue* value = Find(name);
  if (!value || (value->type != 1 && value->type != 2)) return std::nullopt;
  return value->text;
}

std::optional<std::uint32_t> RegistryKey::Number(std::string_view name) const {
  const RegistryValue* value = Find(name);
  if (!value || value->type != 4) return std::nullopt;
  return value->number;
}

const RegistryKey* WineRegistry::Find(std::string_view path) const {
  auto found = keys_.find(Lower(path));
  return found == keys_.end() ? nullptr : &found->second;
}

std::optional<WineRegistry> ParseWineRegistry(std::string_view text,
                                              const std::vector<std::string>& wanted) {
  if (text.substr(0, kHeader.size()) != kHeader) return std::nullopt;
  std::set<std::string> wantedKeys;
  for (const auto& key : wanted) wantedKeys.insert(Lower(key));

  WineRegistry registry;
  RegistryKey* current = nullptr;  // the key being read, when it is wanted
  std::size_t pos = 0;
  auto nextLine = [&](std::string_view& line) {
    if (pos >= text.size()) return false;
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = end + 1;
    return true;
  };

  std::string_view line;
  nextLine(line);  // the header
  while (nextLine(line)) {
    if (line.empty()) continue;
    if (line.front() == '[') {
      std::size_t at = 1;
      auto path = ReadEscaped(line, at, ']');
      current = nullptr;
      if (!path) continue;
      std::string lower = Lower(*path);
      if (wantedKeys.count(lower)) current = &registry.keys_[lower];
      continue;
    }
    if (line.front() != '"' && line.front() != '@') continue;  // comments, options, junk

    // A hex value may go on over lines that end in a backslash; they belong to this value
    // whether or not its key is wanted.
    std::string joined(line);
    while (!joined.empty() && joined.back() == '\\' && pos < text.size()) {
      joined.pop_back();
      std::string_view more;
      nextLine(more);
      joined += TrimLeft(more);
    }
    if (!current) continue;

    std::string_view entry(joined);
    std::size_t at = 0;
    std::string name;
    if (entry.front() == '@') {
      at = 1;
    } else {
      at = 1;
      auto quoted = ReadEscaped(entry, at, '"');
      if (!quoted) continue;
      name = std::move(*quoted);
    }
    if (at >= entry.size() || entry[at] != '=') continue;
    std::string_view data = entry.substr(at + 1);
    std::size_t dataAt = 0;

    RegistryValue value;
    if (data.substr(0, 1) == "\"") {
      dataAt = 1;
      auto string = ReadEscaped(data, dataAt, '"');
      if (!string) continue;
      value.type = 1;
      value.text = std::move(*string);
    } else if (data.substr(0, 3) == "str") {
      dataAt = 3;
      auto type = ReadTypeSuffix(data, dataAt);
      if (!type || dataAt >= data.size() || data[dataAt] != '"') continue;
      ++dataAt;
      auto string = ReadEscaped(data, dataAt, '"');
      if (!string) continue;
      value.type = *type;
      value.text = std::move(*string);
    } else if (data.substr(0, 6) == "dword:") {
      auto number = ParseHexNumber(TrimRight(data.substr(6)));
      if (!number) continue;
      value.type = 4;
      value.number = *number;
    } else if (data.substr(0, 3) == "hex") {
      dataAt = 3;
      value.type = 3;
      if (dataAt < data.size() && data[dataAt] == '(') {
        auto type = ReadTypeSuffix(data, dataAt);
        if (!type) continue;
        value.type = *type;
      } else if (dataAt < data.size() && data[dataAt] == ':') {
        ++dataAt;
      } else {
        continue;
      }
      auto bytes = ParseHexBytes(data.substr(dataAt));
      if (!bytes) continue;
      value.bytes = std::move(*bytes);
      if (value.type == 1 || value.type == 2) value.text = Utf16LeBytesToUtf8(value.bytes);
    } else {
      continue;
    }
    current->Set(name, std::move(value));
  }
  return registry;
}

}  // namespace platform
