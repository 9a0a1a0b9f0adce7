/*
 * Provides the system functions the setup logic calls by their system names: Windows and system
 * directories, version, disk free space, profile strings, the copy-over-version decision,
 * directory removal and shell folders and links. Each reads the machine through MachineOf. The
 * buffer functions fill a caller's string grown to the stated size; the int32 functions report 1
 * or 0 instead of throwing.
 */
#include "host/system_functions.h"

#include <algorithm>
#include <optional>

#include "host/machine_access.h"
#include "host/paths.h"
#include "platform/platform.h"

namespace host {
namespace {

// Too small a size leaves the buffer alone and returns the size needed: "C:\WINDOWS" (10
// characters) with size 10 returns 11; with size 11 it is copied with its terminator and 10 is
// returned.
std::uint32_t CopyToBuffer(const std::string& value, std::string& buffer, std::uint32_t size) {
  auto length = static_cast<std::uint32_t>(value.size());
  if (length + 1 > size) return length + 1;
  if (buffer.size() < size) buffer.resize(size, '\0');
  std::copy(value.begin(), value.end(), buffer.begin());
  buffer[length] = '\0';
  return length;
}

// A profile file named without a directory lies in the Windows directory. Nothing when the
// Windows directory cannot be told: the name alone would lie in whatever folder is current.
std::optional<std::string> ProfilePath(Host& host, const std::string& file) {
  // A backslash, slash or colon means the name carries its own location, so it is used as given.
  if (file.find_first_of("\\/:") != std::string::npos) return file;
  const std::string windows = MachineOf(host).WindowsDirectory();
  if (!IsFullPath(windows)) return std::nullopt;
  return JoinPath(windows, file);
}

}  // namespace

bool IsFullPath(const std::string& path) {
  // "C:" and "C:\GAMES" pass; the drive-relative "C:GAMES" and the rootless "\GAMES" do not.
  return path.size() >= 2 && path[1] == ':' && (path.size() == 2 || path[2] == '\\');
}

std::uint32_t GetWindowsDirectoryA(Host& host, std::string& buffer, std::uint32_t size) {
  return CopyToBuffer(MachineOf(host).WindowsDirectory(), buffer, size);
}

std::uint32_t GetSystemDirectoryA(Host& host, std::string& buffer, std::uint32_t size) {
  return CopyToBuffer(MachineOf(host).SystemDirectory(), buffer, size);
}

std::uint32_t GetVersion(Host& host) {
  return MachineOf(host).Version();
}

std::int32_t GetDiskFreeSpaceA(Host& host, const std::string& root, std::int32_t& sectorsPerCluster,
                               std::int32_t& bytesPerSector, std::int32_t& freeClusters,
                               std::int32_t& totalClusters) {
  platform::FreeSpace space;
  // On failure the four outputs keep whatever they held and 0 is returned.
  if (!MachineOf(host).DiskFreeSpace(root, space).ok()) return 0;
  sectorsPerCluster = static_cast<std::int32_t>(space.sectorsPerCluster);
  bytesPerSector = static_cast<std::int32_t>(space.bytesPerSector);
  freeClusters = static_cast<std::int32_t>(space.freeClusters);
  totalClusters = static_cast<std::int32_t>(space.totalClusters);
  return 1;
}

std::uint32_t GetPrivateProfileStringA(Host& host, const std::string& section,
                                       const std::string& key, const std::string& defaultValue,
                                       std::string& buffer, std::uint32_t size,
                                       const std::string& file) {
  // A zero size writes nothing, not even a terminator.
  if (size == 0) return 0;
  std::string value = GetPrivateProfileValue(host, section, key, defaultValue, file);
  // The value is cut to leave room for the terminator: size 4 and "ABCDE" store "ABC" and return
  // 3. Growing the buffer pads it with spaces.
  if (value.size() > size - 1) value.resize(size - 1);
  if (buffer.size() < size) buffer.resize(size, ' ');
  std::copy(value.begin(), value.end(), buffer.begin());
  buffer[value.size()] = '\0';
  return static_cast<std::uint32_t>(value.size());
}

std::string GetPrivateProfileValue(Host& host, const std::string& section, const std::string& key,
                                   const std::string& defaultValue, const std::string& file) {
  const auto path = ProfilePath(host, file);
  // With no profile path, the default is returned without reading any file.
  if (!path) return defaultValue;
  return MachineOf(host).ReadProfileString(*path, section, key).value_or(defaultValue);
}

std::int32_t WritePrivateProfileStringA(Host& host, const std::string& section,
                                        const std::string& key, const std::string& value,
                                        const std::string& file) {
  const auto path = ProfilePath(host, file);
  // With no profile path, nothing is written and 0 is returned.
  if (!path) return 0;
  return MachineOf(host).WriteProfileString(*path, section, key, value).ok() ? 1 : 0;
}

// Target missing: copy. Target unreadable for another reason: keep it. Source version unreadable,
// or target without a version: copy. Source without a version over a versioned target: keep it.
// Otherwise copy when the source's version is equal or higher, so 4.0 over 4.0 copies.
bool MayReplaceWithCopy(Host& host, const std::string& source, const std::string& target) {
  platform::Platform& p = MachineOf(host);
  auto existing = p.FileVersion(target);
  if (existing.error == platform::kFileNotFound) return true;
  if (!existing.ok()) return false;
  auto incoming = p.FileVersion(source);
  if (!incoming.ok()) return true;
  if (!existing.value) return true;
  if (!incoming.value) return false;
  return *incoming.value >= *existing.value;
}

std::int32_t RemoveDirectoryA(Host& host, const std::string& path) {
  return MachineOf(host).RemoveDirectory(path).ok() ? 1 : 0;
}

std::int32_t fCreateShellFolder(Host& host, const std::string& folder) {
  return MachineOf(host).CreateShellFolder(folder).ok() ? 1 : 0;
}

std::int32_t fCreateShellLink(Host& host, const std::string& folder, const std::string& caption,
                              const std::string& target, const std::string& arguments) {
  return MachineOf(host).CreateShellLink(folder, caption, target, arguments).ok() ? 1 : 0;
}

}  // namespace host
