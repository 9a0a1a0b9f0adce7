/*
 * Checks the reader of Wine registry text. ParseWineRegistry takes the whole file and a list of
 * wanted key paths. It gives nothing when it refuses the file; otherwise it gives a registry whose
 * Find looks up a key, and each key's Find, Text and Number look up values. Each test builds its
 * file from kHeader plus lines, then looks up keys and names in a letter case unlike the written
 * one, so every check also covers case-insensitive matching. Unreadable lines are passed over
 * rather than failing the file, and only wanted keys are kept.
 */
#include "platform/emulated/wine_registry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::ParseWineRegistry;
using platform::RegistryValue;

// The header line the reader requires; the comment and blank lines after it do not stop the file
// being read.
const std::string kHeader = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n";

// One value line under [Software\\Test] and what the reader makes of it: nothing (the line is
// passed over), or the value's type with its text, number or bytes.
struct ValueCase {
  // A whole value line as it stands in the file, written with the file's own escapes.
  const char* line;
  const char* name;  // the value's name as looked up
  // Whether the value exists after reading; when false, the remaining fields are not compared.
  bool read;
  // Type number the reader stores: 1 for quoted text and str(1), 2 for str(2) and hex(2), 3 for
  // hex:, 4 for dword:, 7 for str(7), and for other hex(n) forms the number as written, such as
  // 0xB for hex(b).
  std::uint32_t type;
  std::string text;
  // Only dword values set this; every other case expects 0.
  std::uint32_t number;
  // Raw bytes of the hex forms. Quoted and str forms leave this empty, while hex(1) and hex(2)
  // keep their two-byte little-endian units here and also give them as text, so
  // 36,00,2e,00,31,00,00,00 reads as 6.1.
  std::string bytes;
};

TEST(WineRegistry, ReadsEveryValueForm) {
  // In quoted text, \x takes hex digits as one UTF-16 unit and writes it as UTF-8, so \x20ac
  // becomes three bytes. A pair \xd83d\xde00 joins into one four-byte character, while a high unit
  // with no low one after it gives the three replacement bytes. \101 is octal for A, and an
  // unknown escape such as \q keeps only its letter. Refused forms include a nine-digit dword,
  // one-digit hex bytes, a missing colon after hex(n), str with no number and the deletion marker
  // -.
  const ValueCase cases[] = {
      {R"("Plain"="6.1")", "Plain", true, 1, "6.1", 0, ""},
      {R"("Name"="x")", "NAME", true, 1, "x", 0, ""},  // names match in any case
      {R"(@="default")", "", true, 1, "default", 0, ""},
      {R"("Path"="C:\\windows\\system32")", "Path", true, 1, "C:\\windows\\system32", 0, ""},
      {R"("Q"="say \"hi\"")", "Q", true, 1, "say \"hi\"", 0, ""},
      {R"("Ctl"="a\tb\nc\r\0")", "Ctl", true, 1, std::string("a\tb\nc\r\0", 7), 0, ""},
      {R"("Oct"="\101\60x")", "Oct", true, 1, "A0x", 0, ""},
      {R"("Hex"="\x20ac\xe9!")", "Hex", true, 1, "\xE2\x82\xAC\xC3\xA9!", 0, ""},
      {R"("Pair"="\xd83d\xde00")", "Pair", true, 1, "\xF0\x9F\x98\x80", 0, ""},
      {R"("Lone"="\xd83dz")", "Lone", true, 1, "\xEF\xBF\xBDz", 0, ""},
      {"\"Utf8\"=\"\xC3\xA9t\xC3\xA9\"", "Utf8", true, 1, "\xC3\xA9t\xC3\xA9", 0, ""},
      {R"("Other"="\q")", "Other", true, 1, "q", 0, ""},
      {R"("Exp"=str(2):"%SystemRoot%\\x")", "Exp", true, 2, "%SystemRoot%\\x", 0, ""},
      {R"("Multi"=str(7):"a\0b\0")", "Multi", true, 7, std::string("a\0b\0", 4), 0, ""},
      {"\"D\"=dword:0000000a", "D", true, 4, "", 10, ""},
      {"\"D2\"=dword:ffffffff\r", "D2", true, 4, "", 0xFFFFFFFFu, ""},
      {"\"Bin\"=hex:01,ff,a0", "Bin", true, 3, "", 0, "\x01\xFF\xA0"},
      {"\"None\"=hex:", "None", true, 3, "", 0, ""},
      {"\"Wide\"=hex(2):36,00,2e,00,31,00,00,00", "Wide", true, 2, "6.1", 0,
       std::string("6\0.\0"
                   "1\0\0\0",
                   8)},
      {"\"T\"=hex(b):01,00,00,00,00,00,00,00", "T", true, 0xB, "", 0,
       std::string("\x01\0\0\0\0\0\0\0", 8)},
      {R"("S1"=str(1):"x")", "S1", true, 1, "x", 0, ""},
      {"\"W1\"=hex(1):41,00", "W1", true, 1, "A", 0, std::string("A\0", 2)},
      {"@=dword:00000002", "", true, 4, "", 2, ""},
      // Malformed lines are passed over.
      {R"("Open"="no end)", "Open", false, 0, "", 0, ""},
      {R"("Trail"="x\)", "Trail", false, 0, "", 0, ""},
      {R"("NoEq""x")", "NoEq", false, 0, "", 0, ""},
      {"\"Dw\"=dword:123456789", "Dw", false, 0, "", 0, ""},
      {"\"Dw2\"=dword:12g4", "Dw2", false, 0, "", 0, ""},
      {"\"Dw3\"=dword:", "Dw3", false, 0, "", 0, ""},
      {"\"H\"=hex:1,2", "H", false, 0, "", 0, ""},
      {"\"H2\"=hex(zz):01", "H2", false, 0, "", 0, ""},
      {"\"H3\"=hex(2:01", "H3", false, 0, "", 0, ""},
      {"\"S\"=str(2)\"x\"", "S", false, 0, "", 0, ""},
      {"\"U\"=unknown:1", "U", false, 0, "", 0, ""},
      {"\"Del\"=-", "Del", false, 0, "", 0, ""},
      {R"("S0"=str:"x")", "S0", false, 0, "", 0, ""},
      {"\"H4\"=hex(2)41,00", "H4", false, 0, "", 0, ""},
      {"\"H5\"=hex", "H5", false, 0, "", 0, ""},
      {R"(@x="y")", "", false, 0, "", 0, ""},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.line);
    // The key name is written with doubled backslashes as in the file, while the wanted path
    // passes single ones; the number after the bracket and the #time line come before the value,
    // so reading past them is covered too.
    std::string text = kHeader + "[Software\\\\Test] 1700000000\n#time=1d9\n" + c.line + "\n";
    auto registry = ParseWineRegistry(text, {"Software\\Test"});
    ASSERT_TRUE(registry.has_value());
    // Looked up in a case unlike both the file and the wanted list.
    const platform::RegistryKey* key = registry->Find("software\\TEST");
    ASSERT_NE(key, nullptr);
    const RegistryValue* value = key->Find(c.name);
    // A mismatch ends the whole test, since the fields below mean nothing for the wrong outcome.
    ASSERT_EQ(value != nullptr, c.read);
    if (!value) continue;
    EXPECT_EQ(value->type, c.type);
    EXPECT_EQ(value->text, c.text);
    EXPECT_EQ(value->number, c.number);
    EXPECT_EQ(value->bytes, c.bytes);
  }
}

TEST(WineRegistry, KeepsOnlyTheWantedKeysAndJoinsContinuedLines) {
  const std::string text = kHeader +
                           "[Software\\\\Other] 1\n\"A\"=\"other\"\n"
                           "[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion] 2\n"
                           "#time=1dd8aa8f74e541c\n"
                           "\"CurrentVersion\"=\"6.1\"\n"
                           "\"Id\"=hex:00,01,\\\n  02,03,\\\n  04\n"
                           "\"After\"=dword:00000001\n"
                           "; a comment\n"
                           "garbage line\n"
                           "[Software\\\\Other\\\\Deeper] 3\n"
                           "\"Long\"=hex:00,\\\n  \"Fake\"=\"not a value\"\n"
                           "[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion] 4\n"
                           "\"Second\"=\"kept too\"\n"
                           "[Broken\\\\Key\n\"Orphan\"=\"x\"\n";
  // Other and its Deeper child are dropped as unwanted. A line ending in a backslash is joined
  // with the next with its leading spaces dropped, so Id's bytes run 00 to 04 and After is still
  // read. The comment and garbage lines do not end the key, and a second header for the same key
  // adds Second to it. The unclosed bracket line keeps Orphan out of the key before it.
  auto registry = ParseWineRegistry(text, {"Software\\Microsoft\\Windows NT\\CurrentVersion"});
  ASSERT_TRUE(registry.has_value());
  EXPECT_EQ(registry->Find("Software\\Other"), nullptr);
  EXPECT_EQ(registry->Find("Software\\Other\\Deeper"), nullptr);
  const platform::RegistryKey* key =
      registry->Find("software\\microsoft\\windows nt\\currentversion");
  ASSERT_NE(key, nullptr);
  // Text and Number give an optional, empty both for a missing name and for a value of the wrong
  // type.
  EXPECT_EQ(key->Text("CurrentVersion"), "6.1");
  ASSERT_NE(key->Find("Id"), nullptr);
  EXPECT_EQ(key->Find("Id")->bytes, std::string("\x00\x01\x02\x03\x04", 5));
  EXPECT_EQ(key->Number("After"), 1u);
  EXPECT_EQ(key->Text("Second"), "kept too");
  EXPECT_EQ(key->Find("Fake"), nullptr);  // part of the continued line of another key
  EXPECT_EQ(key->Find("Orphan"), nullptr);
  // A value of another type is not given as text, nor a text as a number.
  EXPECT_EQ(key->Text("After"), std::nullopt);
  EXPECT_EQ(key->Number("CurrentVersion"), std::nullopt);
}

TEST(WineRegistry, RefusesTextWithoutTheHeader) {
  // Refused: an empty file, the regedit export form, an older version number, and a header that
  // does not start at the first byte.
  const std::string cases[] = {
      "",
      "REGEDIT4\n[Software\\\\Test]\n\"A\"=\"1\"\n",
      "WINE REGISTRY Version 1\n",
      std::string("\0WINE REGISTRY Version 2\n", 25),
  };
  for (const auto& text : cases) {
    EXPECT_FALSE(ParseWineRegistry(text, {"Software\\Test"}).has_value()) << text;
  }
  // A CR LF file and one that ends without a line end read as well.
  auto registry = ParseWineRegistry(
      "WINE REGISTRY Version 2\r\n[Software\\\\Test] 1\r\n\"A\"=\"1\"", {"software\\test"});
  // The wanted path is given in lower case here, so the wanted list is also matched in any case.
  ASSERT_TRUE(registry.has_value());
  ASSERT_NE(registry->Find("Software\\Test"), nullptr);
  EXPECT_EQ(registry->Find("Software\\Test")->Text("A"), "1");
}

TEST(WineRegistry, SurvivesArbitraryBytes) {
  // Every prefix of a file with every form, and the same bytes shuffled: no crash, no hang, and
  // nothing is read from outside a wanted key.
  const std::string text =
      kHeader +
      "[Software\\\\Test] 1\n\"A\"=\"x\\x41\\101\\\\\"\n\"B\"=hex(2):41,00,\\\n"
      "  00,00\n\"C\"=dword:00000010\n@=str(2):\"%x%\"\n[Other] 2\n\"D\"=\"y\"\n";
  // Sizes run from 0 to the full length, so prefixes shorter than the header, cut mid-escape and
  // cut after a continuing backslash are all tried; any prefix that is accepted must still lack
  // the unwanted Other key.
  for (std::size_t size = 0; size <= text.size(); ++size) {
    auto registry = ParseWineRegistry(text.substr(0, size), {"Software\\Test"});
    if (registry) {
      EXPECT_EQ(registry->Find("Other"), nullptr);
    }
  }
  std::string shuffled = text;
  // A fixed seed keeps the mutation sequence the same on every run.
  std::uint32_t state = 12345;
  for (int round = 0; round < 2000; ++round) {
    state = state * 1103515245u + 12345u;
    // Positions start after kHeader, so the header check keeps passing and each mutated file
    // reaches the line reader. Changes pile up across rounds because shuffled is never reset, and
    // the parse below also wants Other so its lines are kept and read.
    std::size_t at = kHeader.size() + (state >> 8) % (shuffled.size() - kHeader.size());
    // The state's top byte becomes the new character, so any byte, NUL and line ends included, can
    // appear.
    shuffled[at] = static_cast<char>(state >> 24);
    (void)ParseWineRegistry(shuffled, {"Software\\Test", "Other"});
  }
}

}  // namespace
