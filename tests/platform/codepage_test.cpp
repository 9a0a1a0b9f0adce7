/*
 * Checks the conversions between code page 1252 and UTF-8 in both directions: the plain pair
 * substitutes for what cannot be converted, the Exact pair returns std::nullopt instead, and long
 * inputs convert in full.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace {

using platform::Cp1252ToUtf8;
using platform::Cp1252ToUtf8Exact;
using platform::Utf8ToCp1252;
using platform::Utf8ToCp1252Exact;

TEST(CodePage, RoundTripsEveryDefinedCharacter) {
  const struct {
    const char* cp1252;
    const char* utf8;
  } cases[] = {
      {"Ferravin Vorns", "Ferravin Vorns"},
      {"Caf\xE9", "Caf\xC3\xA9"},                    // é
      {"\x80", "\xE2\x82\xAC"},                      // €
      {"\xFF", "\xC3\xBF"},                          // ÿ
      {"\x8A\x9F\xA0", "\xC5\xA0\xC5\xB8\xC2\xA0"},  // Š Ÿ no-break space
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8) << c.cp1252;
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
    EXPECT_EQ(Cp1252ToUtf8Exact(c.cp1252), c.utf8);
    EXPECT_EQ(Utf8ToCp1252Exact(c.utf8), c.cp1252);
  }
  // Every defined byte survives the trip through UTF-8.
  for (int b = 1; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    // These five bytes are skipped as undefined in the code page; the next test shows what the
    // plain conversion makes of 0x81.
    if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) continue;
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(one)), one) << b;
  }
}

TEST(CodePage, UndefinedBytesBecomeTheReplacementCharacter) {
  EXPECT_EQ(Cp1252ToUtf8("a\x81z"), "a\xEF\xBF\xBDz");
  // The Exact form refuses the whole text rather than insert a replacement character.
  EXPECT_EQ(Cp1252ToUtf8Exact("a\x81z"), std::nullopt);
}

TEST(CodePage, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  const struct {
    const char* utf8;
    const char* cp1252;
  } cases[] = {
      {"\xC5\x81odz", "?odz"},  // Ł
      {"a\xF0\x9F\x98\x80"
       "b",
       "a?b"},             // an emoji, four bytes, one character
      {"x\xC3", "x?"},     // cut short
      {"\xFF\xFE", "??"},  // not UTF-8 at all
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
    EXPECT_EQ(Utf8ToCp1252Exact(c.utf8), std::nullopt) << c.utf8;
  }
}

TEST(CodePage, ConvertsLongTextsWhole) {
  std::string cp1252;
  // Per the table above, each pair is one byte apiece in 1252 but two plus three bytes in UTF-8,
  // so 5000 pairs make 25,000 bytes.
  for (int i = 0; i < 5000; ++i) cp1252 += "\xE9\x80";
  std::string utf8 = Cp1252ToUtf8(cp1252);
  EXPECT_EQ(utf8.size(), 5000u * 5);
  EXPECT_EQ(Utf8ToCp1252(utf8), cp1252);
}

}  // namespace
