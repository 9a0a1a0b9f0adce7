// What the real machine's file operations share: names between the system's 8-bit code page and
// its wide characters, the final path of an open handle, folder listings, and opening one entry
// of a folder so that it is known to lie in that folder. Internal to the platform layer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/status.h"
#include "platform/windows/handle.h"
#include "platform/windows/win32_api.h"

namespace platform {

// An 8-bit text in the system's code page (CP_ACP) as the system's wide characters.
std::wstring Wide(const std::string& text);
// A wide text in the system's code page; nothing when some character has no exact form there
// (the system would put '?' or a look-alike in its place, and that name would reach another
// file).
std::optional<std::string> ExactAnsi(const std::wstring& text);

// The stored spelling of the entry that path names, when it exists and its name is one the code
// page holds exactly.
std::optional<std::string> StoredName(const std::string& path);

// The path the system has for an open file or folder now, as "\\?\C:\A\B" (a long path that
// the system takes as it stands); nothing when it cannot tell.
std::optional<std::string> FinalPath(HANDLE handle);

// Whether the folder held open is still the folder that its path base leads to: the system's
// present path for it is base, and base opened afresh is the same folder. (Wine keeps the path a
// handle was opened by, so there the second look is what tells.)
bool StillAt(HANDLE folder, const std::string& base);

// What an open handle is.
std::optional<BY_HANDLE_FILE_INFORMATION> Information(HANDLE handle);

struct ListedEntry {
  std::string name;
  DWORD attributes = 0;
};

// The entries of a folder by its path: each name that the code page holds exactly and that
// Windows can hold as it stands, each once (of names that differ only in letter case, the first
// in byte order), in case-insensitive order. 76 when the folder is missing.
Result<std::vector<ListedEntry>> ListFolder(const std::string& folder);

// An entry of a folder held open, opened by its name through the folder's present path.
// itself: the entry is opened as it is, a link as the link, and it must be the entry of that
// name in the folder (so a link the system followed, or an 8.3 alias, is refused with 70);
// otherwise what the name leads to is opened (a link is read through) and only the folder is
// checked. 53 when the name is missing.
struct EntryRequest {
  DWORD access = 0;
  DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  bool itself = true;
  // Set when the entry itself was asked for and the system gave what a link leads to instead.
  bool* followedLink = nullptr;
};
Result<Handle> OpenEntry(HANDLE folder, const std::string& name, const EntryRequest& request);

// The path of an entry of a folder held open, through the folder's present path, and that path.
Result<std::string> EntryPath(HANDLE folder, const std::string& name);

// Whether the attributes are those of a folder that is no link (a junction or a symbolic link to
// a folder is a link).
inline bool IsRealFolder(DWORD attributes) {
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

// What a file system's FileId is made of: the volume's serial number and the file's index.
FileId IdOf(const BY_HANDLE_FILE_INFORMATION& info);

}  // namespace platform
