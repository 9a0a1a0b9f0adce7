// The letter-case rule of host names: of the entries whose names differ only in letter case,
// every spelling reaches the first in byte order of the host names; the others come to light as
// it goes; names that no machine name can be are never reached.
#include "platform/emulated/upper_name_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"

namespace {

using platform::SpelledFirstOfItsCases;
using platform::UpperNameIndex;

// The host name that name reaches in index, or "-" when none.
std::string Reached(const UpperNameIndex& index, const std::string& name) {
  const UpperNameIndex::Entry* entry = index.Find(name);
  return entry ? entry->host : "-";
}

TEST(UpperNameIndex, EverySpellingReachesTheFirstHostNameInByteOrder) {
  // Host names, added in the order given; the spellings asked (CP1252) and the host name reached.
  const struct {
    std::vector<std::string> hosts;
    std::vector<std::string> asked;
    std::string reached;
  } cases[] = {
      {{"readme.txt", "README.TXT", "ReadMe.txt"},
       {"readme.txt", "README.TXT", "rEADME.TXT"},
       "README.TXT"},
      {{"README.TXT", "readme.txt"}, {"Readme.Txt"}, "README.TXT"},
      {{"only.txt"}, {"ONLY.TXT", "only.txt"}, "only.txt"},
      // é (C3 A9) comes after É (C3 89); ÿ (C3 BF) before Ÿ (C5 B8).
      {{"caf\xC3\xA9", "CAF\xC3\x89"}, {"caf\xE9", "CAF\xC9"}, "CAF\xC3\x89"},
      {{"\xC5\xB8.TXT", "\xC3\xBF.txt"}, {"\x9F.TXT", "\xFF.txt"}, "\xC3\xBF.txt"},
      // Names no machine name can be: never reached, and never in the way of one that can.
      {{"KEEP.TXT.", "KEEP.TXT ", "keep.txt"}, {"KEEP.TXT", "Keep.Txt"}, "keep.txt"},
      {{"KEEP.TXT.", "keep.txt"}, {"KEEP.TXT."}, "-"},
      {{"a*b", "A*B"}, {"a*b"}, "-"},
      {{"\xFF\xFE", "CON", "x\\..\\y"}, {"CON", "x\\..\\y"}, "-"},
      {{}, {"none"}, "-"},
  };
  for (const auto& c : cases) {
    UpperNameIndex index;
    for (const auto& host : c.hosts) index.Add(host.c_str());
    for (const auto& name : c.asked) EXPECT_EQ(Reached(index, name), c.reached) << name;
  }
}

TEST(UpperNameIndex, TheNextSpellingComesToLightWhenTheReachedOneGoes) {
  UpperNameIndex index;
  EXPECT_NE(index.Add("b.txt"), nullptr);          // reached: the first of its name
  EXPECT_NE(index.Add("B.txt"), nullptr);          // reached in its place
  EXPECT_EQ(index.Add("b.TXT"), nullptr);          // after B.txt
  EXPECT_NE(index.Add("B.TXT", DT_REG), nullptr);  // before all of them
  EXPECT_NE(index.Add("other", DT_DIR), nullptr);
  EXPECT_EQ(index.Add("a?"), nullptr);  // no machine name
  EXPECT_EQ(index.size(), 2u);
  EXPECT_EQ(index.Find("b.txt")->type, DT_REG);
  EXPECT_EQ(index.Find("b.txt")->stored, "B.TXT");
  EXPECT_EQ(index.Add("b.TXT", DT_LNK), nullptr);  // added again: still once

  index.Remove("b.TXT");  // not the reached one: nothing changes for the name
  EXPECT_EQ(Reached(index, "b.txt"), "B.TXT");
  index.Remove("B.TXT");
  EXPECT_EQ(Reached(index, "b.txt"), "B.txt");
  index.Remove("missing.txt");
  index.Remove("\xFF");
  index.Remove("B.txt");
  EXPECT_EQ(Reached(index, "B.TXT"), "b.txt");
  index.Remove("b.txt");
  EXPECT_EQ(Reached(index, "B.TXT"), "-");
  EXPECT_EQ(index.size(), 1u);

  std::vector<std::string> reached;
  index.ForEachReached([&](const UpperNameIndex::Entry& entry) { reached.push_back(entry.host); });
  EXPECT_EQ(reached, std::vector<std::string>{"other"});
  EXPECT_EQ(index.Find("OTHER")->type, DT_DIR);
}

// A name spelled first of its cases is the one the index reaches among all its spellings, and no
// other spelling is: the shortcut that looks a name up as spelled agrees with the index. Every
// machine name of one character, with each of its spellings as a host entry.
TEST(UpperNameIndex, ANameSpelledFirstOfItsCasesIsTheOneReached) {
  std::vector<std::string> names;
  for (int b = 1; b < 256; ++b) {
    const std::string name(1, static_cast<char>(b));
    if (platform::Cp1252ToUtf8Exact(name)) names.push_back(name);
  }
  int spelledFirst = 0;
  for (const auto& name : names) {
    UpperNameIndex index;
    for (const auto& other : names) {
      if (platform::EqualsIgnoringCase(other, name)) {
        index.Add(platform::Cp1252ToUtf8Exact(other)->c_str());
      }
    }
    const UpperNameIndex::Entry* entry = index.Find(name);
    if (!entry) continue;  // no machine name, as "*" or "."
    EXPECT_EQ(SpelledFirstOfItsCases(name), entry->stored == name) << name;
    spelledFirst += SpelledFirstOfItsCases(name);
  }
  EXPECT_GT(spelledFirst, 100);
  EXPECT_TRUE(SpelledFirstOfItsCases("FERRAVIN.EXE"));
  EXPECT_TRUE(SpelledFirstOfItsCases("\xFF"));   // ÿ
  EXPECT_FALSE(SpelledFirstOfItsCases("\x9F"));  // Ÿ
  EXPECT_FALSE(SpelledFirstOfItsCases("Readme.txt"));
}

}  // namespace
