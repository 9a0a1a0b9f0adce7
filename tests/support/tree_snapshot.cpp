/*
 * Walks a folder tree into a map from '/'-separated relative path to an entry holding its kind,
 * permission bits and, for files and links, their bytes or target. Changes compares two such maps
 * entry by entry, and Describe turns one difference into a report line. Changes returns pointers
 * into both snapshots, so those maps must outlive the changes and must not be modified while the
 * changes are in use.
 */
#include "support/tree_snapshot.h"

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace testing_support {

TreeSnapshot TakeSnapshot(const fs::path& root) {
  TreeSnapshot snapshot;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    // symlink_status looks at a link itself rather than at what it points to, so a link is
    // recorded as a link and its target's contents are not read.
    const fs::file_status status = it->symlink_status();
    TreeEntry entry;
    entry.perms = status.permissions();
    if (fs::is_symlink(status)) {
      entry.kind = 'l';
      entry.bytes = fs::read_symlink(it->path()).string();
      entry.perms = fs::perms::none;  // a link's own bits mean nothing
    } else if (fs::is_directory(status)) {
      entry.kind = 'd';
    } else if (fs::is_regular_file(status)) {
      entry.kind = 'f';
      std::ifstream in(it->path(), std::ios::binary);
      std::ostringstream bytes;
      // Reading through rdbuf on a stream opened in binary mode copies the whole file, so line
      // endings are kept byte for byte.
      bytes << in.rdbuf();
      entry.bytes = bytes.str();
    } else {
      entry.kind = 'o';
    }
    snapshot[fs::relative(it->path(), root).generic_string()] = entry;
  }
  return snapshot;
}

std::vector<TreeChange> Changes(const TreeSnapshot& before, const TreeSnapshot& after) {
  std::vector<TreeChange> changes;
  for (const auto& [path, entry] : before) {
    auto found = after.find(path);
    if (found == after.end()) {
      // A path missing from after is a removal; the pointer refers to the entry inside before.
      changes.push_back({path, &entry, nullptr});
    } else if (!(found->second == entry)) {
      changes.push_back({path, &entry, &found->second});
    }
  }
  for (const auto& [path, entry] : after) {
    // Paths found only in after come after all removals and changes, each group in path order.
    if (!before.count(path)) changes.push_back({path, nullptr, &entry});
  }
  return changes;
}

std::string Describe(const TreeChange& change) {
  if (!change.before) return std::string("created ") + change.after->kind + " " + change.path;
  if (!change.after) return std::string("removed ") + change.before->kind + " " + change.path;
  if (change.before->kind != change.after->kind || change.before->bytes != change.after->bytes) {
    return std::string("changed ") + change.before->kind + "->" + change.after->kind + " " +
           change.path;
  }
  // The kind and bytes are equal here, so the unequal entries can differ only in perms.
  return "changed permissions of " + change.path;
}

}  // namespace testing_support
