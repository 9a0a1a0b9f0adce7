// Text helpers for the logic's 8-bit strings (Windows-1252 bytes, one character a byte).
#pragma once

#include <string>

namespace host {

// Upper case as the Windows-1252 code page has it: a-z and the accented letters.
char UpperChar(char c);
std::string UpperCase(std::string text);

}  // namespace host
