// Letter case in the machine's code page (CP1252), as names and profile keys compare on it.
// Internal to the platform layer.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The upper-case form of one CP1252 character (ASCII letters, the accented letters, š œ ž ÿ).
char UpperCp1252(char c);
std::string UpperCp1252(const std::string& text);
// Equal when the texts differ at most in letter case.
bool EqualsIgnoringCase(const std::string& a, const std::string& b);
// Case-insensitive order, with byte order deciding between names that differ only in case.
bool LessIgnoringCase(const std::string& a, const std::string& b);
void SortIgnoringCase(std::vector<std::string>& names);

}  // namespace platform
