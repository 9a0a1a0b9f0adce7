#include "platform/windows/windows_folder.h"

#include "platform/codepage.h"
#include "platform/forwarding_platform.h"
#include "platform/windows/replacement.h"
#include "platform/windows/system_files.h"
#include "platform/windows/windows_error.h"
#include "platform/windows_path.h"

namespace platform {
namespace {

// Attributes that SetNormalAttributes clears.
constexpr DWORD kClearedAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                     FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
// Attributes that a program can set; the rest (folder, link, compression, ...) are the file
// system's own.
constexpr DWORD kSettableAttributes = kClearedAttributes | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED |
                                      FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_TEMPORARY;

}  // namespace

Result<std::shared_ptr<WindowsFolder>> OpenWindowsFolder(const std::string& full) {
  using R = Result<std::shared_ptr<WindowsFolder>>;
  // Shared for every use, deletion included: the setup removes a folder that it still lists.
  Handle handle(CreateFileA(full.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.valid()) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
        error == ERROR_DIRECTORY || error == ERROR_INVALID_NAME) {
      return R::Fail(kPathNotFound);
    }
    return R::Fail(ErrorFromWin32(error));
  }
  auto info = Information(handle.get());
  if (!info) return R::Fail(LastError());
  if ((info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return R::Fail(kPathNotFound);
  return R::Of(std::make_shared<WindowsFolder>(full, std::move(handle)));
}

Result<std::vector<std::string>> WindowsFolder::Files() {
  using R = Result<std::vector<std::string>>;
  auto base = FinalPath(handle_.get());
  if (!base) return R::Fail(LastError());
  auto entries = ListFolder(*base);
  if (!entries.ok()) return R::Fail(entries.error);
  // Listed in the folder held open only if it is still where its path led.
  if (!StillAt(handle_.get(), *base)) return R::Fail(kDeviceIoError);
  std::vector<std::string> names;
  for (auto& entry : entries.value) {
    constexpr DWORD kNotListed =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if ((entry.attributes & kNotListed) != 0) continue;
    names.push_back(std::move(entry.name));
  }
  return R::Of(std::move(names));
}

Status WindowsFolder::DeleteFile(const std::string& name) {
  auto entry = OpenEntry(handle_.get(), name, {DELETE | FILE_READ_ATTRIBUTES});
  if (!entry.ok()) return Status{entry.error};
  auto info = Information(entry.value.get());
  if (!info) return Status{LastError()};
  if (IsRealFolder(info->dwFileAttributes)) return Status{kFileNotFound};  // not a file
  const bool link = (info->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if (!link && (info->dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return Status{kPermissionDenied};
  }
  // Deleted through the handle: the entry that was opened and checked, a link as the link.
  FILE_DISPOSITION_INFO disposition{TRUE};
  if (!SetFileInformationByHandle(entry.value.get(), FileDispositionInfo, &disposition,
                                  sizeof disposition)) {
    return Status{LastError()};
  }
  return Status{};
}

Status WindowsFolder::CopyFile(const std::string& name, Folder& target) {
  auto* to = dynamic_cast<WindowsFolder*>(&ForwardingFolder::Innermost(target));
  if (!to) return Status{kDeviceIoError};  // a folder of another platform
  return CopyTo(name, *to, name);
}

Status WindowsFolder::CopyTo(const std::string& name, WindowsFolder& target,
                             const std::string& targetName) {
  if (!IsMachineName(targetName)) return Status{kBadFileName};
  // The source is read through a link, as a copy reads it.
  auto source =
      OpenEntry(handle_.get(), name, {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, false});
  if (!source.ok()) return SourceFailure(source.error);
  auto info = Information(source.value.get());
  if (!info) return SourceFailure(LastError());
  if ((info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return SourceFailure(kPathFileAccess);
  return CopyIntoFolder(source.value.get(), target.handle_.get(), targetName);
}

Status WindowsFolder::SetNormalAttributes(const std::string& name) {
  auto entry = OpenEntry(handle_.get(), name, {FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES});
  if (!entry.ok()) return Status{entry.error};
  auto info = Information(entry.value.get());
  if (!info) return Status{LastError()};
  // A link has no attributes of ours to change, and what it points to is not ours either.
  if ((info->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return Status{};
  if ((info->dwFileAttributes & kClearedAttributes) == 0) return Status{};
  FILE_BASIC_INFO basic{};  // times of 0 stay as they are
  const DWORD kept = info->dwFileAttributes & kSettableAttributes & ~kClearedAttributes;
  basic.FileAttributes = kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL;
  if (!SetFileInformationByHandle(entry.value.get(), FileBasicInfo, &basic, sizeof basic)) {
    return Status{LastError()};
  }
  return Status{};
}

Result<FileId> WindowsFolder::Identity() {
  auto info = Information(handle_.get());
  if (!info) return Result<FileId>::Fail(LastError());
  return Result<FileId>::Of(IdOf(*info));
}

}  // namespace platform
