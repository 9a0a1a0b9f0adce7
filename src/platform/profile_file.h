// Profile (INI) file text as the Windows profile functions read and write it: sections and keys
// in any letter case, blanks around names and "=" dropped, quotes around a value removed, and
// writes that keep every other line. Works on the file's bytes; the machine does the file I/O.
// Internal to the platform layer.
#pragma once

#include <optional>
#include <string>

#include "platform/status.h"

namespace platform {

// The value of key in section, or nothing when either is missing. Takes CR LF or LF lines.
std::optional<std::string> ReadProfileValue(const std::string& text, const std::string& section,
                                            const std::string& key);

// The text with key set to value: the first matching key is replaced in place, else the key is
// added at the end of the first matching section, else the section is added at the end. Every
// other line is kept; every line ends in CR LF.
std::string WriteProfileValue(const std::string& text, const std::string& section,
                              const std::string& key, const std::string& value);

// 52 for names and values that cannot stand in a profile line: line breaks or zero bytes
// anywhere, an empty key, one holding "=" or starting with ";" or "[", an empty section name or
// one holding "]".
Status CheckProfileEntry(const std::string& section, const std::string& key,
                         const std::string& value);

}  // namespace platform
