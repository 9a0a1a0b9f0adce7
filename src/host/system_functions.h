// The Windows functions the logic calls, with their buffer conventions, over the machine; and
// the two shortcut functions of the setup toolkit. None of them throws.
#pragma once

#include <cstdint>
#include <string>

#include "host/host.h"

namespace host {

// A path from a drive letter on ("C:\\GAMES", "C:\\", "C:"), not relative to the current drive or
// directory.
bool IsFullPath(const std::string& path);

// Copy the directory into the buffer (size characters, including the terminating zero) and
// return the count written without the zero; when it does not fit, return the size needed and
// leave the buffer untouched; 0 on failure.
std::uint32_t GetWindowsDirectoryA(Host& host, std::string& buffer, std::uint32_t size);
std::uint32_t GetSystemDirectoryA(Host& host, std::string& buffer, std::uint32_t size);
std::uint32_t GetVersion(Host& host);

// Fills the three counts and the total of the drive that the root names; on failure leaves them
// as they were and returns 0, else nonzero.
std::int32_t GetDiskFreeSpaceA(Host& host, const std::string& root, std::int32_t& sectorsPerCluster,
                               std::int32_t& bytesPerSector, std::int32_t& freeClusters,
                               std::int32_t& totalClusters);

// Profile functions; a file name without a directory lies in the Windows directory.
// Reading copies the value (or the default) into the buffer, cut to size - 1 characters and
// zero-terminated, and returns the count copied.
std::uint32_t GetPrivateProfileStringA(Host& host, const std::string& section,
                                       const std::string& key, const std::string& defaultValue,
                                       std::string& buffer, std::uint32_t size,
                                       const std::string& file);
// The whole value, or the default: for callers that must not cut a recorded path.
std::string GetPrivateProfileValue(Host& host, const std::string& section, const std::string& key,
                                   const std::string& defaultValue, const std::string& file);
// Nonzero on success, 0 on failure.
std::int32_t WritePrivateProfileStringA(Host& host, const std::string& section,
                                        const std::string& key, const std::string& value,
                                        const std::string& file);

// Whether copying source over target keeps the newer file: true when the target is missing,
// when the source's file version (from its version resource) is not older than the target's,
// when neither has one, or when the source cannot be read (the copy then reports that itself);
// false when only the target has a version, when the source's is older, or when the target's
// cannot be read. Leaves no error number.
bool MayReplaceWithCopy(Host& host, const std::string& source, const std::string& target);

// Removes an empty directory; nonzero on success. Leaves no error number.
std::int32_t RemoveDirectoryA(Host& host, const std::string& path);

// The Start-menu program folder and its shortcuts: 1 on success, 0 on failure.
std::int32_t fCreateShellFolder(Host& host, const std::string& folder);
std::int32_t fCreateShellLink(Host& host, const std::string& folder, const std::string& caption,
                              const std::string& target, const std::string& arguments);

}  // namespace host
