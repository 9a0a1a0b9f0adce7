#include "host/system_functions.h"

#include <algorithm>

namespace host {
namespace {

std::uint32_t CopyToBuffer(const std::string& value, std::string& buffer, std::uint32_t size) {
  auto length = static_cast<std::uint32_t>(value.size());
  if (length + 1 > size) return length + 1;
  if (buffer.size() < size) buffer.resize(size, '\0');
  std::copy(value.begin(), value.end(), buffer.begin());
  buffer[length] = '\0';
  return length;
}

// A profile file named without a directory lies in the Windows directory.
std::string ProfilePath(platform::Platform& p, const std::string& file) {
  if (file.find_first_of("\\/:") != std::string::npos) return file;
  std::string windows = p.WindowsDirectory();
  if (!windows.empty() && windows.back() != '\\') windows += '\\';
  return windows + file;
}

}  // namespace

std::uint32_t GetWindowsDirectoryA(platform::Platform& p, std::string& buffer, std::uint32_t size) {
  return CopyToBuffer(p.WindowsDirectory(), buffer, size);
}

std::uint32_t GetSystemDirectoryA(platform::Platform& p, std::string& buffer, std::uint32_t size) {
  return CopyToBuffer(p.SystemDirectory(), buffer, size);
}

std::uint32_t GetVersion(platform::Platform& p) {
  return p.Version();
}

std::int32_t GetDiskFreeSpaceA(platform::Platform& p, const std::string& root,
                               std::int32_t& sectorsPerCluster, std::int32_t& bytesPerSector,
                               std::int32_t& freeClusters, std::int32_t& totalClusters) {
  platform::FreeSpace space;
  if (!p.DiskFreeSpace(root, space).ok()) return 0;
  sectorsPerCluster = static_cast<std::int32_t>(space.sectorsPerCluster);
  bytesPerSector = static_cast<std::int32_t>(space.bytesPerSector);
  freeClusters = static_cast<std::int32_t>(space.freeClusters);
  totalClusters = static_cast<std::int32_t>(space.totalClusters);
  return 1;
}

std::uint32_t GetPrivateProfileStringA(platform::Platform& p, const std::string& section,
                                       const std::string& key, const std::string& defaultValue,
                                       std::string& buffer, std::uint32_t size,
                                       const std::string& file) {
  if (size == 0) return 0;
  std::string value = GetPrivateProfileValue(p, section, key, defaultValue, file);
  if (value.size() > size - 1) value.resize(size - 1);
  if (buffer.size() < size) buffer.resize(size, ' ');
  std::copy(value.begin(), value.end(), buffer.begin());
  buffer[value.size()] = '\0';
  return static_cast<std::uint32_t>(value.size());
}

std::string GetPrivateProfileValue(platform::Platform& p, const std::string& section,
                                   const std::string& key, const std::string& defaultValue,
                                   const std::string& file) {
  return p.ReadProfileString(ProfilePath(p, file), section, key).value_or(defaultValue);
}

std::int32_t WritePrivateProfileStringA(platform::Platform& p, const std::string& section,
                                        const std::string& key, const std::string& value,
                                        const std::string& file) {
  return p.WriteProfileString(ProfilePath(p, file), section, key, value).ok() ? 1 : 0;
}

bool MayReplaceWithCopy(platform::Platform& p, const std::string& source,
                        const std::string& target) {
  auto existing = p.FileVersion(target);
  if (existing.error == platform::kFileNotFound) return true;
  if (!existing.ok()) return false;
  auto incoming = p.FileVersion(source);
  if (!incoming.ok()) return true;
  if (!existing.value) return true;
  if (!incoming.value) return false;
  return *incoming.value >= *existing.value;
}

std::int32_t RemoveDirectoryA(platform::Platform& p, const std::string& path) {
  return p.RemoveDirectory(path).ok() ? 1 : 0;
}

std::int32_t fCreateShellFolder(platform::Platform& p, const std::string& folder) {
  return p.CreateShellFolder(folder).ok() ? 1 : 0;
}

std::int32_t fCreateShellLink(platform::Platform& p, const std::string& folder,
                              const std::string& caption, const std::string& target,
                              const std::string& arguments) {
  return p.CreateShellLink(folder, caption, target, arguments).ok() ? 1 : 0;
}

}  // namespace host
