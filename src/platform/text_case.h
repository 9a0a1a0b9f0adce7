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
// Whether no other spelling of name that differs from it only in letter case comes before it in
// byte order of their UTF-8 host names: every letter is in the case whose character comes first
// (the capital, except for ÿ, which comes before Ÿ).
bool SpelledFirstOfItsCases(const std::string& name);

}  // namespace platform
