// The logic's and the view's edge of the code page: the logic's strings are Windows-1252 bytes,
// one character a byte. Letter case and conversion come from the one code-page module below.
#pragma once

#include <string>

namespace host {

// Upper case as the Windows-1252 code page has it: a-z and the accented letters.
char UpperChar(char c);
std::string UpperCase(std::string text);

// Windows-1252 to UTF-8 (an undefined byte becomes U+FFFD), and back (a character outside the
// code page becomes '?').
std::string ToUtf8(const std::string& cp1252);
std::string FromUtf8(const std::string& utf8);

}  // namespace host
