/*
 * Upper-cases Windows-1252 text one byte at a time and builds case-blind equality, ordering and
 * sorting on that mapping. Each byte maps to exactly one byte, so upper-casing never changes a
 * text's length.
 */
#include "platform/codepage.h"

#include <algorithm>

namespace platform {

char UpperCp1252(char c) {
  // The byte is widened to unsigned so that bytes above 0x7F are compared as 0x80..0xFF and not as
  // negative values.
  auto u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 0x20);
  // à..þ except the division sign ÷ sit 0x20 above their capitals.
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 0x20);
  // These are the four lower-case letters whose capitals lie elsewhere in the table; any byte not
  // matched above comes back as it was.
  switch (u) {
    case 0x9A:  // š
      return static_cast<char>(0x8A);
    case 0x9C:  // œ
      return static_cast<char>(0x8C);
    case 0x9E:  // ž
      return static_cast<char>(0x8E);
    case 0xFF:  // ÿ
      return static_cast<char>(0x9F);
    default:
      return c;
  }
}

std::string UpperCp1252(const std::string& text) {
  std::string upper = text;
  for (char& c : upper) c = UpperCp1252(c);
  return upper;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  // Upper-casing keeps the length, so texts of different sizes can never match.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperCp1252(a[i]) != UpperCp1252(b[i])) return false;
  }
  return true;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  const auto byUpper = [](char x, char y) {
    return static_cast<unsigned char>(UpperCp1252(x)) < static_cast<unsigned char>(UpperCp1252(y));
  };
  // Texts are ordered by their upper-cased unsigned bytes, so "abc" and "ABD" compare as ABC
  // against ABD, and "abc" comes first.
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), byUpper)) return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), byUpper)) return false;
  // Byte order decides only between texts that are equal ignoring case, so "ABC" sorts before
  // "abc" and the sort gets a strict order.
  return a < b;
}

void SortIgnoringCase(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end(), LessIgnoringCase);
}

}  // namespace platform
