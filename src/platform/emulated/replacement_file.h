// A new file that takes a target name's place only once it is complete. It is made without a name
// (O_TMPFILE) where the host allows, else under a hidden temporary name in the target's folder;
// committing links it in under the target name, or renames it over whatever that name holds, so
// that a link planted there is replaced and never written through. A file that replaces another is
// flushed to the disk before it takes the name: after a power cut the name holds the old content
// or the new, never neither. A new name is made durable by whoever flushes its file system later
// (Platform::Flush). Internal to the platform layer.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "platform/emulated/file_descriptor.h"

namespace platform {

// Temporary files start with this prefix, so that they are hidden on the machine.
inline constexpr const char* kTempPrefix = ".~ferravin-";

class ReplacementFile {
 public:
  // Makes the file in target's folder, open for writing, with the permission bits mode less the
  // umask. The folder is opened once, so the file lands in it even if its path changes meanwhile.
  ReplacementFile(const std::filesystem::path& target, mode_t mode);
  // The same for the entry name (a host name, no separator) of the folder open as folderFd,
  // which must stay open for the life of this object.
  ReplacementFile(int folderFd, std::string name, mode_t mode);
  // Removes the file unless it was committed.
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // errno of the creation, 0 when the file was made.
  int error() const { return error_; }
  int fd() const { return fd_.get(); }

  // Puts the file in the target's place and closes it; errno on failure, 0 on success.
  int Commit();

 private:
  void Create(mode_t mode);
  // Links the unnamed file in under name in the folder: 0, or -1 with errno set.
  int LinkUnnamed(const char* name);
  // Gives the unnamed file a temporary name; errno or 0.
  int LinkTemporaryName();

  FileDescriptor ownedFolder_;  // the target's folder, when opened here
  int folder_ = -1;             // the target's folder
  std::string name_;            // the target's name in it
  std::string tempName_;        // the file's temporary name, while it has one
  FileDescriptor fd_;
  int error_ = 0;
  bool committed_ = false;
};

}  // namespace platform
