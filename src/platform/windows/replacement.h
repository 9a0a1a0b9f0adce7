// Files that appear or replace others on the real machine: written whole under a temporary
// hidden name in the same folder, flushed, and only then given their name with
// MoveFileExA(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH), so that the name holds the
// old file or the new one, never a part. Internal to the platform layer.
#pragma once

#include <functional>
#include <string>

#include "platform/status.h"
#include "platform/windows/handle.h"
#include "platform/windows/win32_api.h"

namespace platform {

// A temporary file of a folder held open, under a name of its own ("~fv....tmp"), hidden unless
// told otherwise; deleted again unless it is committed.
class TemporaryFile {
 public:
  // Makes it in the folder; error() tells whether that worked.
  explicit TemporaryFile(HANDLE folder, bool hidden = true);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int error() const { return error_; }
  HANDLE handle() const { return file_.get(); }
  const std::string& path() const { return path_; }
  // The folder's present path, which the temporary name lies in.
  const std::string& folderPath() const { return folder_; }

  // Lets go of the file for another writer (the system's profile functions open it on their
  // own), and takes it again.
  void Close() { file_.Reset(); }
  Status Reopen();

  // Hides it (after another writer has made it anew).
  Status Hide();

  // Flushes what was written and gives the file the name in its folder, replacing a file (or a
  // link) of that name; then gives the file under its name these attributes (and this time of
  // its last write, when given) and flushes that too.
  Status Commit(const std::string& name, DWORD attributes = FILE_ATTRIBUTE_NORMAL,
                const FILETIME* lastWrite = nullptr);

 private:
  Handle file_;
  std::string folder_;
  std::string path_;
  bool committed_ = false;
  int error_ = kOk;
};

// Copies source (read from its start) into a new file named name in the folder held open,
// replacing what is there, with the source's attributes and last-write time. The failure of a
// read is the source's (atSource).
Status CopyIntoFolder(HANDLE source, HANDLE folder, const std::string& name);

// Whether a name in a folder may be replaced: 75 when it is a folder, 70 when it is a read-only
// file; 0 when it is missing or may go. A link of either kind is replaced as the link.
int ReplaceableError(const std::string& path);

}  // namespace platform
