// The letter-case rule of the machine's file names, in one place. A Windows disk holds one entry
// of a name in any letter case; a host folder may hold several whose names differ only in case
// ("README.TXT" and "readme.txt"). On the machine every spelling of such a name reaches the same
// one of them, the first in byte order of the host (UTF-8) names, as if the disk held only that
// one; the others come to light only when it goes. A host entry whose name is no machine name (no
// CP1252 name, or one Windows cannot hold: IsMachineName) is reached by no name at all. Internal
// to the platform layer.
#pragma once

#include <dirent.h>

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

// Whether no other spelling of name that differs from it only in letter case comes before it in
// byte order of their host names: every letter is in the case whose character comes first (the
// capital, except for ÿ, which comes before Ÿ). Such a name, when it exists as spelled, is the
// entry that every spelling reaches, so it needs no reading of its folder.
bool SpelledFirstOfItsCases(const std::string& name);

// The entries of one host folder by upper-case machine name: for each name, the entry that every
// spelling of it reaches, and the others of that name, which take its place when it is removed.
// Adding, removing and finding cost one hash lookup each (and an ordered insert among the other
// spellings of the name, of which there are mostly none).
class UpperNameIndex {
 public:
  struct Entry {
    std::string host;                 // UTF-8, as the host folder holds it
    std::string stored;               // CP1252, the machine's spelling
    unsigned char type = DT_UNKNOWN;  // as the folder's listing gave it (DT_REG, DT_LNK, ...)
  };

  // Adds a host entry, or updates one added before. An entry that no machine name reaches is
  // passed over. The entry when its name now reaches it, else null.
  const Entry* Add(const char* hostName, unsigned char type = DT_UNKNOWN);
  // Removes a host entry; the next of its name in byte order is reached in its place.
  void Remove(const char* hostName);
  // The entry that name, in any letter case, reaches; null when there is none.
  const Entry* Find(const std::string& name) const;
  // Calls visit with each entry that a name reaches, in no particular order.
  template <class Visit>
  void ForEachReached(Visit&& visit) const {
    for (const auto& [upper, spellings] : byUpper_) visit(spellings.reached);
  }
  // How many names reach an entry.
  std::size_t size() const { return byUpper_.size(); }

 private:
  struct Spellings {
    Entry reached;              // the first in byte order of the host names
    std::vector<Entry> others;  // the rest, in byte order of the host names
  };
  std::unordered_map<std::string, Spellings> byUpper_;
};

}  // namespace platform
