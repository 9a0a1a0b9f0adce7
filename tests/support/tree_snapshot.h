// A listing of every entry below a host folder with what it holds: a file's bytes, a link's
// target, the kind of anything else, and the permission bits. Two snapshots compare entry by
// entry, so a test sees exactly what a run created, changed or removed.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

struct TreeEntry {
  char kind = '?';    // 'f' file, 'd' folder, 'l' link, 'o' anything else (a FIFO, a socket)
  std::string bytes;  // a file's content, a link's target
  std::filesystem::perms perms = std::filesystem::perms::none;
  bool operator==(const TreeEntry&) const = default;
};

// Keyed by the path relative to the snapshot's root, with '/' between names.
using TreeSnapshot = std::map<std::string, TreeEntry>;

TreeSnapshot TakeSnapshot(const std::filesystem::path& root);

// One entry that differs between two snapshots; a missing side is nullptr.
struct TreeChange {
  std::string path;
  const TreeEntry* before = nullptr;
  const TreeEntry* after = nullptr;
};

std::vector<TreeChange> Changes(const TreeSnapshot& before, const TreeSnapshot& after);

// "created", "removed", "changed" with the kinds, for a report.
std::string Describe(const TreeChange& change);

}  // namespace testing_support
