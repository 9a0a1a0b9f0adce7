/*
 * Forwards the logic's letter-case and encoding calls to the platform's Windows-1252 routines and
 * adds nothing of its own.
 */
#include "host/text.h"

#include "platform/codepage.h"

namespace host {

char UpperChar(char c) {
  return platform::UpperCp1252(c);
}

std::string UpperCase(std::string text) {
  return platform::UpperCp1252(text);
}

std::string ToUtf8(const std::string& cp1252) {
  return platform::Cp1252ToUtf8(cp1252);
}

std::string FromUtf8(const std::string& utf8) {
  return platform::Utf8ToCp1252(utf8);
}

}  // namespace host
