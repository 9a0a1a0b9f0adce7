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

// The lines of a text one by one, each without its line end ("\n" or "\r\n").
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}

  bool Next(std::string_view& line) {
    if (AtEnd()) return false;
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(pos_, end - pos_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos_ = end + 1;
    return true;
  }
  bool AtEnd() const { return pos_ >= text_.size(); }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// What a line after the header is, by its first character.
enum class LineKind {
  kBlank,
  kSection,       // "[Software\\Wine] 1700000000": a key's path, then the time it was written
  kNamedValue,    // "name"=value
  kDefaultValue,  // @=value
  kComment,       // ";" a comment, "#" metadata (#time=, #class=, #link, #arch=): passed over
  kOther,         // anything else, passed over as Wine does
};

LineKind KindOf(std::string_view line) {
  if (line.empty()) return LineKind::kBlank;
  switch (line.front()) {
    case '[':
      return LineKind::kSection;
    case '"':
      return LineKind::kNamedValue;
    case '@':
      return LineKind::kDefaultValue;
    case ';':
    case '#':
      return LineKind::kComment;
    default:
      return LineKind::kOther;
  }
}

// The lower-case path of a section header; nothing when it does not end in an unescaped "]".
// Whatever follows the "]" (the time) is passed over.
std::optional<std::string> SectionPath(std::string_view line) {
  std::size_t at = 1;
  auto path = ReadEscaped(line, at, ']');
  if (!path) return std::nullopt;
  return Lower(*path);
}

// A value line with the lines that continue it: a line that ends in a backslash goes on in the
// next one, whose leading blanks are dropped. A backslash on the text's last line stays.
std::string JoinContinuedLines(std::string_view line, Lines& lines) {
  std::string joined(line);
  while (!joined.empty() && joined.back() == '\\' && !lines.AtEnd()) {
    joined.pop_back();
    std::string_view more;
    lines.Next(more);
    joined += TrimLeft(more);
  }
  return joined;
}

// A value line cut at its "=": the value's name and the data after it.
struct Assignment {
  std::string name;  // empty for the default value
  std::string_view data;
};

// The data after the "=" that must stand at entry[at].
std::optional<Assignment> AssignmentAt(std::string_view entry, std::size_t at, std::string name) {
  if (at >= entry.size() || entry[at] != '=') return std::nullopt;
  return Assignment{std::move(name), entry.substr(at + 1)};
}

// "name"=data, the name escaped as a string is.
std::optional<Assignment> NamedValue(std::string_view entry) {
  std::size_t at = 1;
  auto name = ReadEscaped(entry, at, '"');
  if (!name) return std::nullopt;
  return AssignmentAt(entry, at, std::move(*name));
}

// @=data
std::optional<Assignment> DefaultValue(std::string_view entry) {
  return AssignmentAt(entry, 1, std::string());
}

// The text of a string value, read from after its opening quote.
std::optional<RegistryValue> StringData(std::string_view data, RegistryValue::Type type) {
  std::size_t at = 0;
  auto text = ReadEscaped(data, at, '"');
  if (!text) return std::nullopt;
  RegistryValue value;
  value.type = type;
  value.text = std::move(*text);
  return value;
}

// (N):"text", after "str": a string of the type N names.
std::optional<RegistryValue> TypedStringData(std::string_view data) {
  std::size_t at = 0;
  auto type = ReadTypeSuffix(data, at);
  if (!type || at >= data.size() || data[at] != '"') return std::nullopt;
  return StringData(data.substr(at + 1), static_cast<RegistryValue::Type>(*type));
}

// The hex number after "dword:".
std::optional<RegistryValue> DwordData(std::string_view data) {
  auto number = ParseHexNumber(TrimRight(data));
  if (!number) return std::nullopt;
  RegistryValue value;
  value.type = RegistryValue::kDword;
  value.number = *number;
  return value;
}

// The type after "hex": ":" binary, "(N):" the type N names; at is left after the colon.
std::optional<RegistryValue::Type> HexType(std::string_view data, std::size_t& at) {
  if (data.substr(0, 1) == ":") {
    at = 1;
    return RegistryValue::kBinary;
  }
  auto type = ReadTypeSuffix(data, at);
  if (!type) return std::nullopt;
  return static_cast<RegistryValue::Type>(*type);
}

// ":bytes" or "(N):bytes" after "hex". The string types keep their UTF-16LE bytes as text too.
std::optional<RegistryValue> HexData(std::string_view data) {
  std::size_t at = 0;
  auto type = HexType(data, at);
  if (!type) return std::nullopt;
  auto bytes = ParseHexBytes(data.substr(at));
  if (!bytes) return std::nullopt;
  RegistryValue value;
  value.type = *type;
  value.bytes = std::move(*bytes);
  if (value.type == RegistryValue::kString || value.type == RegistryValue::kExpandString) {
    value.text = Utf16LeBytesToUtf8(value.bytes);
  }
  return value;
}

// The data of a value line by its form; nothing for a form not read (such as "-", a deletion).
std::optional<RegistryValue> ValueData(std::string_view data) {
  if (data.substr(0, 1) == "\"") return StringData(data.substr(1), RegistryValue::kString);
  if (data.substr(0, 3) == "str") return TypedStringData(data.substr(3));
  if (data.substr(0, 6) == "dword:") return DwordData(data.substr(6));
  if (data.substr(0, 3) == "hex") return HexData(data.substr(3));
  return std::nullopt;
}

// Reads a named or default value line, and the lines that continue it, into key (when the key is
// wanted, else the lines are only passed over).
void ReadValue(LineKind kind, std::string_view line, Lines& lines, RegistryKey* key) {
  const std::string entry = JoinContinuedLines(line, lines);
  if (!key) return;
  auto assignment = kind == LineKind::kDefaultValue ? DefaultValue(entry) : NamedValue(entry);
  if (!assignment) return;
  auto value = ValueData(assignment->data);
  if (value) key->Set(assignment->name, std::move(*value));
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
  if (!value) return std::nullopt;
  if (value->type != RegistryValue::kString && value->type != RegistryValue::kExpandString) {
    return std::nullopt;
  }
  return value->text;
}

std::optional<std::uint32_t> RegistryKey::Number(std::string_view name) const {
  const RegistryValue* value = Find(name);
  if (!value || value->type != RegistryValue::kDword) return std::nullopt;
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
  Lines lines(text);
  std::string_view line;
  lines.Next(line);  // the header
  while (lines.Next(line)) {
    const LineKind kind = KindOf(line);
    switch (kind) {
      case LineKind::kBlank:
      case LineKind::kComment:
      case LineKind::kOther:
        break;
      case LineKind::kSection: {
        auto path = SectionPath(line);
        current = path && wantedKeys.count(*path) ? &registry.keys_[*path] : nullptr;
        break;
      }
      case LineKind::kNamedValue:
      case LineKind::kDefaultValue:
        ReadValue(kind, line, lines, current);
        break;
    }
  }
  return registry;
}

}  // namespace platform
