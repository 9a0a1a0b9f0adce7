// Resolution of machine names to the names stored on the host, in any letter case. The names of a
// few folders are kept for as long as inotify reports every change to them, whoever makes it
// (this process, another one, a test writing files directly): large folders where a name was
// found missing, and folders where names are looked up that cannot be checked by themselves. The
// next lookup there then needs no reading of the folder. Owned by the emulated machine; internal
// to the platform layer.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/emulated/file_descriptor.h"
#include "platform/emulated/upper_name_index.h"
#include "platform/status.h"

namespace platform {

class StoredNames {
 public:
  struct Resolved {
    std::filesystem::path host;  // the folder joined with the host spelling of each name
    bool exists = true;          // whether the last name exists (no names: the folder itself)
  };

  // Replaces each name that exists below folder by the stored spelling of the entry that it
  // reaches (see UpperNameIndex), so that every spelling reaches the same entry. Below the first
  // name that does not exist nothing is looked up.
  // folderStatus: the folder's status when the caller has it, else null. 52 for a name that has
  // no host spelling.
  Result<Resolved> Resolve(const std::filesystem::path& folder, const struct stat* folderStatus,
                           std::vector<std::string>& names);

 private:
  // A watched folder and its entries.
  struct Folder {
    dev_t device = 0;
    ino_t inode = 0;
    int watch = -1;
    unsigned long lastUse = 0;
    UpperNameIndex names;

    // The stored spelling of the entry that name reaches.
    std::optional<std::string> Find(const std::string& name) const;
  };

  // The stored spelling of name in the host folder dir. status: dir's status when known; on
  // return the status of the entry found, when it was read and is a folder, else empty.
  std::optional<std::string> Find(const std::filesystem::path& dir,
                                  std::optional<struct stat>& status, const std::string& name);
  // Applies the changes that inotify reported since the last call.
  void Refresh();
  // Watches a folder and keeps its names, when it can be watched.
  void Watch(const std::filesystem::path& dir, const struct stat& status);
  // The kept names of a folder, brought up to date; null when they are not kept.
  Folder* Kept(const struct stat& status);
  // Stops watching the kept folder used least recently. Its watch is removed now, while the
  // program runs: removing a watch has the kernel wait out its readers, which at the program's
  // end would delay it.
  void ForgetLeastRecentlyUsed();
  // Forgets every folder and closes inotify.
  void Clear();

  FileDescriptor inotify_;
  bool inotifyFailed_ = false;
  bool refreshed_ = false;  // during a resolution: the reported changes are applied
  unsigned forksSeen_ = 0;  // the process's fork count when inotify was started
  std::vector<Folder> kept_;
  unsigned long uses_ = 0;  // counts the uses of kept folders, for lastUse
};

}  // namespace platform
