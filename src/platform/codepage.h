// Conversion between the machine's 8-bit code page (Windows-1252) and UTF-8, through iconv.
// Used by the platform for host file names and by the view for the texts it shows.
#pragma once

#include <optional>
#include <string>

namespace platform {

// CP1252 bytes to UTF-8. Bytes that CP1252 leaves undefined become U+FFFD.
std::string Cp1252ToUtf8(const std::string& text);
// UTF-8 to CP1252 bytes; a character outside CP1252 becomes '?'.
std::string Utf8ToCp1252(const std::string& text);

// Exact conversions for file names, which must survive the round trip: nothing when a byte is
// undefined in CP1252, when the UTF-8 is malformed or when a character lies outside CP1252.
std::optional<std::string> Cp1252ToUtf8Exact(const std::string& text);
std::optional<std::string> Utf8ToCp1252Exact(const std::string& text);

}  // namespace platform
