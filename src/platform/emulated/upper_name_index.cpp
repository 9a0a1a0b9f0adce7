/*
 * Maps each upper-cased machine name to the host entry that name reaches, plus the other host
 * spellings of it, sorted by host bytes. Add and Remove keep two rules: reached has the smallest
 * host name of its group, and others stay in byte order, so removing reached promotes
 * others.front(). Host names that have no exact CP1252 form, or that are no machine name, are
 * never added.
 */
#include "platform/emulated/upper_name_index.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/codepage.h"
#include "platform/windows_path.h"

namespace platform {
namespace {

// The machine name of a host entry, when a machine name can reach it.
std::optional<std::string> StoredName(const char* hostName) {
  auto stored = Utf8ToCp1252Exact(hostName);
  if (!stored || !IsMachineName(*stored)) return std::nullopt;
  return stored;
}

// Where hostName stands, or would stand, among entries in byte order of their host names.
std::vector<UpperNameIndex::Entry>::iterator Place(std::vector<UpperNameIndex::Entry>& entries,
                                                   const std::string& hostName) {
  return std::lower_bound(entries.begin(), entries.end(), hostName,
                          [](const UpperNameIndex::Entry& entry, const std::string& host) {
                            return entry.host < host;
                          });
}

}  // namespace

bool SpelledFirstOfItsCases(const std::string& name) {
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u == 0x9F) return false;  // Ÿ (U+0178) comes after ÿ (U+00FF)
    // Any letter whose upper case differs from it makes the name lose to its capital spelling. For
    // example, "Readme" fails at 'e', while "README" passes.
    if (u != 0xFF && UpperCp1252(c) != c) return false;
  }
  return true;
}

const UpperNameIndex::Entry* UpperNameIndex::Add(const char* hostName, unsigned char type) {
  auto stored = StoredName(hostName);
  if (!stored) return nullptr;
  auto [found, added] = byUpper_.try_emplace(UpperCp1252(*stored));
  Spellings& spellings = found->second;
  Entry entry{hostName, std::move(*stored), type};
  // A new key, or the reached entry itself added again (which updates its type), becomes the
  // reached entry.
  if (added || entry.host == spellings.reached.host) {
    spellings.reached = std::move(entry);
    return &spellings.reached;
  }
  // A smaller host name takes the reached place. The old reached entry was smaller than all the
  // others, so it goes to the front of others.
  if (entry.host < spellings.reached.host) {
    spellings.others.insert(spellings.others.begin(),
                            std::exchange(spellings.reached, std::move(entry)));
    return &spellings.reached;
  }
  auto at = Place(spellings.others, entry.host);
  // A spelling already among the others is updated in place, keeping the order. It stays
  // unreached, so the result is null.
  if (at != spellings.others.end() && at->host == entry.host) {
    *at = std::move(entry);
    return nullptr;
  }
  spellings.others.insert(at, std::move(entry));
  return nullptr;
}

void UpperNameIndex::Remove(const char* hostName) {
  auto stored = Utf8ToCp1252Exact(hostName);
  if (!stored) return;
  auto found = byUpper_.find(UpperCp1252(*stored));
  if (found == byUpper_.end()) return;
  Spellings& spellings = found->second;
  const std::string host(hostName);
  // When the reached entry goes and no other spelling is left, the whole key goes, so that Find
  // and size() no longer see the name.
  if (host == spellings.reached.host) {
    if (spellings.others.empty()) {
      byUpper_.erase(found);
      return;
    }
    spellings.reached = std::move(spellings.others.front());
    spellings.others.erase(spellings.others.begin());
    return;
  }
  auto at = Place(spellings.others, host);
  if (at != spellings.others.end() && at->host == host) spellings.others.erase(at);
}

const UpperNameIndex::Entry* UpperNameIndex::Find(const std::string& name) const {
  // The lookup key is upper-cased, so "readme.txt" and "README.TXT" land on the same group.
  auto found = byUpper_.find(UpperCp1252(name));
  return found == byUpper_.end() ? nullptr : &found->second.reached;
}

}  // namespace platform
