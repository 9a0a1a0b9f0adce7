// Machine names on the host file system: CP1252 names stored as UTF-8, found in any letter case,
// and directory listings. Which host entry a name reaches follows UpperNameIndex: only entries
// whose names Windows can hold are seen, and of entries whose names differ only in letter case,
// only the first in byte order of the host names is. Internal to the platform layer.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/emulated/upper_name_index.h"
#include "platform/status.h"

namespace platform {

// The UTF-8 host name of a CP1252 name; 52 when a byte has no character in CP1252.
Result<std::string> HostName(const std::string& name);

// The stored spelling (CP1252) of the entry of the host folder dir that name reaches in any
// letter case, read from the folder. Nothing when no entry matches or dir is not a readable
// folder. entries: how many entries were read.
std::optional<std::string> ScanForStoredName(const std::filesystem::path& dir,
                                             const std::string& name, std::size_t& entries);

// Every entry of the folder open as dirFd that a machine name can reach, hidden ones included;
// errno in error on failure.
UpperNameIndex HostEntriesByUpperName(int dirFd, int& error);

enum class EntryKind { kFile, kDirectory, kOther };

struct HostEntry {
  std::string name;                    // CP1252
  EntryKind kind = EntryKind::kOther;  // of what a link points to
};

// The entries of a host folder that have a CP1252 name Windows can hold, without hidden ones (a
// leading dot), each name in any letter case once, in no particular order. 76 when the folder is
// missing or not a folder.
Result<std::vector<HostEntry>> ListHostDirectory(const std::filesystem::path& dir);
// The same for the folder open as dirFd (which is not moved or closed).
Result<std::vector<HostEntry>> ListHostDirectoryAt(int dirFd);

}  // namespace platform
