// File and directory operations of the real machine. What works on one entry of a folder opens
// the folder first and goes through it (windows_folder.cpp), so that the checks of opened
// folders hold for a path too.
#include <set>

#include "platform/pe_version.h"
#include "platform/windows/machine_impl.h"
#include "platform/windows/system_files.h"
#include "platform/windows/windows_error.h"
#include "platform/windows/windows_folder.h"
#include "platform/windows_path.h"

namespace platform {
namespace {

// Opens a file or folder by its full path to read it, links followed.
Result<Handle> OpenForReading(const std::string& full) {
  Handle file(CreateFileA(full.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return Result<Handle>::Fail(LastError());
  return Result<Handle>::Of(std::move(file));
}

// Makes what was written to a folder's file system durable: the whole volume when the system
// lets this program flush it, else the folder itself (its names); each file was flushed as it
// was written. 57 when the system reports that something could not be stored.
Status FlushFolder(const std::string& folder, char drive, std::set<char>& volumes) {
  if (volumes.contains(drive)) return Status{};
  const std::string volume = std::string("\\\\.\\") + drive + ":";
  Handle device(CreateFileA(volume.c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                            nullptr));
  if (device.valid() && FlushFileBuffers(device.get())) {
    volumes.insert(drive);
    return Status{};
  }
  // Without the right to flush the volume (it takes an administrator): the folder's own entries.
  Handle directory(CreateFileA(folder.c_str(), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!directory.valid()) return Status{};  // nothing can have been written there by us
  if (FlushFileBuffers(directory.get())) return Status{};
  switch (GetLastError()) {
    // File systems that flush no folders, and folders this program may not flush.
    case ERROR_INVALID_FUNCTION:
    case ERROR_INVALID_PARAMETER:
    case ERROR_NOT_SUPPORTED:
    case ERROR_ACCESS_DENIED:
      return Status{};
    default:
      return Status{kDeviceIoError};
  }
}

}  // namespace

Result<std::shared_ptr<Folder>> MachineImpl::OpenFolder(const std::string& path) {
  using R = Result<std::shared_ptr<Folder>>;
  auto location = Locate(path);
  if (!location.ok()) return R::Fail(location.error);
  auto folder = OpenWindowsFolder(location.value.full);
  if (!folder.ok()) return R::Fail(folder.error);
  return R::Of(std::move(folder.value));
}

Result<std::shared_ptr<Folder>> MachineImpl::OpenParent(const std::string& path,
                                                        std::string& name) {
  using R = Result<std::shared_ptr<Folder>>;
  auto location = Locate(path);
  if (!location.ok()) return R::Fail(location.error);
  if (location.value.names.empty()) return R::Fail(kPathFileAccess);  // a drive's root
  name = location.value.names.back();
  location.value.names.pop_back();
  auto folder = OpenWindowsFolder(FormatWindowsPath({location.value.drive, location.value.names}));
  if (!folder.ok()) return R::Fail(folder.error);
  return R::Of(std::move(folder.value));
}

Status MachineImpl::CopyFile(const std::string& source, const std::string& target) {
  std::string sourceName;
  auto from = OpenParent(source, sourceName);
  if (!from.ok())
    return SourceFailure(from.error == kPathFileAccess ? kPathFileAccess : from.error);
  std::string targetName;
  auto to = OpenParent(target, targetName);
  if (!to.ok()) return Status{to.error};
  auto& sourceFolder = static_cast<WindowsFolder&>(*from.value);
  auto& targetFolder = static_cast<WindowsFolder&>(*to.value);
  return sourceFolder.CopyTo(sourceName, targetFolder, targetName);
}

Status MachineImpl::DeleteFile(const std::string& path) {
  std::string name;
  auto folder = OpenParent(path, name);
  if (!folder.ok()) return Status{folder.error == kPathFileAccess ? kFileNotFound : folder.error};
  return folder.value->DeleteFile(name);
}

Status MachineImpl::SetNormalAttributes(const std::string& path) {
  std::string name;
  auto folder = OpenParent(path, name);
  if (folder.error == kPathFileAccess) return Status{};  // a root has no attributes to clear
  if (!folder.ok()) return Status{folder.error};
  return folder.value->SetNormalAttributes(name);
}

Status MachineImpl::MakeDirectory(const std::string& path) {
  if (path.empty()) return Status{kPathNotFound};
  auto location = Locate(path);
  if (!location.ok()) return Status{location.error};
  if (location.value.names.empty()) return Status{kPathFileAccess};
  if (!CreateDirectoryA(location.value.full.c_str(), nullptr)) {
    const DWORD error = GetLastError();
    return Status{error == ERROR_FILE_NOT_FOUND ? kPathNotFound : ErrorFromWin32(error)};
  }
  return Status{};
}

Status MachineImpl::RemoveDirectory(const std::string& path) {
  auto location = Locate(path);
  if (!location.ok()) return Status{location.error};
  if (location.value.names.empty()) return Status{kPathFileAccess};  // a drive's root stays
  const std::string& full = location.value.full;
  // Only a real folder is removed, never a junction or link (nor what it leads to).
  const DWORD attributes = GetFileAttributesA(full.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !IsRealFolder(attributes)) {
    return Status{kPathNotFound};
  }
  if (!RemoveDirectoryA(full.c_str())) return Status{LastError()};
  return Status{};
}

Result<FileId> MachineImpl::Identity(const std::string& path) {
  using R = Result<FileId>;
  auto location = Locate(path);
  if (!location.ok()) return R::Fail(location.error);
  Handle file(CreateFileA(location.value.full.c_str(), 0,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return R::Fail(LastError());
  auto info = Information(file.get());
  if (!info) return R::Fail(LastError());
  return R::Of(IdOf(*info));
}

Status MachineImpl::Flush(const std::vector<std::string>& paths) {
  std::set<char> volumes;
  for (const std::string& path : paths) {
    auto location = Locate(path);
    if (!location.ok()) continue;  // nothing was written there
    // The folder, or for a file (or a name not made) the folder that holds it.
    std::string folder = location.value.full;
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      folder = ParentOfWindowsPath(folder);
    }
    if (Status flushed = FlushFolder(folder, location.value.drive, volumes); !flushed.ok()) {
      return flushed;
    }
  }
  return Status{};
}

Result<std::optional<std::uint64_t>> MachineImpl::FileVersion(const std::string& path) {
  using R = Result<std::optional<std::uint64_t>>;
  auto location = Locate(path);
  if (!location.ok()) return R::Fail(location.error);
  auto file = OpenForReading(location.value.full);
  if (!file.ok()) return R::Fail(file.error);
  auto info = Information(file.value.get());
  if (!info) return R::Fail(LastError());
  if ((info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return R::Fail(kPathFileAccess);
  const HANDLE handle = file.value.get();
  ReadAt read = [handle](std::uint64_t offset, std::size_t size, unsigned char* out) {
    std::size_t done = 0;
    while (done < size) {
      OVERLAPPED at{};
      const std::uint64_t position = offset + done;
      at.Offset = static_cast<DWORD>(position);
      at.OffsetHigh = static_cast<DWORD>(position >> 32);
      DWORD n = 0;
      const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - done, 1 << 20));
      if (!ReadFile(handle, out + done, want, &n, &at) || n == 0) return false;
      done += n;
    }
    return true;
  };
  return R::Of(PeFileVersion(read));
}

}  // namespace platform
