// The machine's 8-bit code page (Windows-1252): conversion to and from UTF-8 and its letter case.
// The one place for both: the platform uses it for host file names and profile keys, the logic
// and the view reach it through host/text.h. The case rules live in codepage.cpp; each machine
// converts with its system's own means (emulated/ through iconv, windows/ through the system's
// code page tables).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// CP1252 bytes to UTF-8. Bytes that CP1252 leaves undefined become U+FFFD.
std::string Cp1252ToUtf8(const std::string& text);
// UTF-8 to CP1252 bytes; a character outside CP1252 becomes '?'.
std::string Utf8ToCp1252(const std::string& text);

// Exact conversions for file names, which must survive the round trip: nothing when a byte is
// undefined in CP1252, when the UTF-8 is malformed or when a character lies outside CP1252.
std::optional<std::string> Cp1252ToUtf8Exact(const std::string& text);
std::optional<std::string> Utf8ToCp1252Exact(const std::string& text);

// The upper-case form of one CP1252 character (ASCII letters, the accented letters, š œ ž ÿ).
char UpperCp1252(char c);
std::string UpperCp1252(const std::string& text);
// Equal when the texts differ at most in letter case.
bool EqualsIgnoringCase(const std::string& a, const std::string& b);
// Case-insensitive order, with byte order deciding between names that differ only in case.
bool LessIgnoringCase(const std::string& a, const std::string& b);
void SortIgnoringCase(std::vector<std::string>& names);

}  // namespace platform
