// A reader of Wine's registry files (system.reg, user.reg): the "WINE REGISTRY Version 2" text
// of bracketed key paths followed by their "name"=value lines. It keeps only the keys asked for,
// so a large file costs no more memory than those keys. Internal to the platform layer.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct RegistryValue {
  // The registry types by their numbers. A "hex(N):" or "str(N):" form may name any number,
  // which is kept as it is.
  enum Type : std::uint32_t {
    kNone = 0,            // REG_NONE
    kString = 1,          // REG_SZ: "text", or str(1):"text"
    kExpandString = 2,    // REG_EXPAND_SZ: str(2):"text", or hex(2): in UTF-16LE
    kBinary = 3,          // REG_BINARY: hex:bytes
    kDword = 4,           // REG_DWORD: dword:hex number
    kDwordBigEndian = 5,  // REG_DWORD_BIG_ENDIAN
    kLink = 6,            // REG_LINK
    kMultiString = 7,     // REG_MULTI_SZ
    kQword = 11,          // REG_QWORD
  };
  Type type = kNone;
  std::string text;          // string types, in UTF-8
  std::uint32_t number = 0;  // double words
  std::string bytes;         // binary forms
};

// The values of one key by their names, which match in any ASCII letter case. The default
// value ("@") has the empty name.
class RegistryKey {
 public:
  void Set(const std::string& name, RegistryValue value);
  const RegistryValue* Find(std::string_view name) const;
  // The value when it is one of the string types.
  std::optional<std::string> Text(std::string_view name) const;
  // The value when it is a double word.
  std::optional<std::uint32_t> Number(std::string_view name) const;

 private:
  std::map<std::string, RegistryValue> values_;  // by lower-case name
};

class WineRegistry {
 public:
  // The key by its path relative to the file's root ("Software\Wine"), in any ASCII letter
  // case; null when the file does not hold it.
  const RegistryKey* Find(std::string_view path) const;

 private:
  friend std::optional<WineRegistry> ParseWineRegistry(std::string_view,
                                                       const std::vector<std::string>&);
  std::map<std::string, RegistryKey> keys_;  // by lower-case path
};

// Reads the text of a registry file, keeping the keys whose paths are in wanted (single
// backslashes, any letter case). Nothing when the text does not start with the
// "WINE REGISTRY Version 2" header. A line that cannot be read is passed over, as Wine does;
// a key that appears twice keeps the values of both.
std::optional<WineRegistry> ParseWineRegistry(std::string_view text,
                                              const std::vector<std::string>& wanted);

}  // namespace platform
