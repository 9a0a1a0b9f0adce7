#include "platform/windows/replacement.h"

#include <atomic>
#include <cstdio>
#include <vector>

#include "platform/codepage.h"
#include "platform/windows/system_files.h"
#include "platform/windows/windows_error.h"
#include "platform/windows_path.h"

namespace platform {
namespace {

constexpr DWORD kCopyChunk = 1 << 20;
// What a copy keeps of its source's attributes: never hidden or system, which the temporary file
// had for itself.
constexpr DWORD kCopiedAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

std::string TemporaryName() {
  static std::atomic<unsigned> counter{0};
  char name[40];
  std::snprintf(name, sizeof name, "~fv%lx-%x.tmp", GetCurrentProcessId(), counter++);
  return name;
}

// Sets a file's attributes, and its time of last write when given (times of 0 stay as they are).
Status SetBasicInformation(HANDLE file, DWORD attributes, const FILETIME* lastWrite) {
  FILE_BASIC_INFO basic{};
  if (lastWrite) {
    basic.LastWriteTime.LowPart = lastWrite->dwLowDateTime;
    basic.LastWriteTime.HighPart = static_cast<LONG>(lastWrite->dwHighDateTime);
  }
  basic.FileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
  if (!SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic)) {
    return Status{LastError()};
  }
  return Status{};
}

}  // namespace

// Held for writing and shared for deletion, so that the name can be given while it is open.
constexpr DWORD kTemporaryAccess = GENERIC_READ | GENERIC_WRITE | DELETE;
constexpr DWORD kTemporaryShare = FILE_SHARE_READ | FILE_SHARE_DELETE;

TemporaryFile::TemporaryFile(HANDLE folder, bool hidden) {
  auto base = FinalPath(folder);
  if (!base) {
    error_ = LastError();
    return;
  }
  folder_ = *base;
  for (int attempt = 0; attempt < 100; ++attempt) {
    path_ = JoinWindowsPath(folder_, TemporaryName());
    file_.Reset(CreateFileA(path_.c_str(), kTemporaryAccess, kTemporaryShare, nullptr, CREATE_NEW,
                            hidden ? FILE_ATTRIBUTE_HIDDEN : FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file_.valid()) break;
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  if (!file_.valid()) {
    error_ = LastError();
    path_.clear();
    return;
  }
  // Made in the folder held open only if the folder is still where its path led.
  if (!StillAt(folder, folder_)) error_ = kDeviceIoError;
}

TemporaryFile::~TemporaryFile() {
  if (committed_ || path_.empty()) return;
  if (!file_.valid()) {
    DeleteFileA(path_.c_str());
    return;
  }
  // Marked for deletion through the handle: only this file can go, whatever its name now.
  FILE_DISPOSITION_INFO disposition{TRUE};
  SetFileInformationByHandle(file_.get(), FileDispositionInfo, &disposition, sizeof disposition);
}

Status TemporaryFile::Reopen() {
  file_.Reset(CreateFileA(path_.c_str(), kTemporaryAccess, kTemporaryShare, nullptr, OPEN_EXISTING,
                          0, nullptr));
  return file_.valid() ? Status{} : Status{LastError()};
}

Status TemporaryFile::Hide() {
  return SetBasicInformation(file_.get(), FILE_ATTRIBUTE_HIDDEN, nullptr);
}

Status TemporaryFile::Commit(const std::string& name, DWORD attributes, const FILETIME* lastWrite) {
  if (!FlushFileBuffers(file_.get())) return Status{kDeviceIoError};
  const std::string target = JoinWindowsPath(folder_, name);
  if (!MoveFileExA(path_.c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return Status{LastError()};
  }
  committed_ = true;
  // Through the handle, which follows the file to its name: never another file of that name.
  if (Status basic = SetBasicInformation(file_.get(), attributes, lastWrite); !basic.ok()) {
    return basic;
  }
  if (!FlushFileBuffers(file_.get())) return Status{kDeviceIoError};
  return Status{};
}

int ReplaceableError(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? kOk : ErrorFromWin32(error);
  }
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return kOk;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return kPathFileAccess;
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return kPermissionDenied;
  return kOk;
}

Status CopyIntoFolder(HANDLE source, HANDLE folder, const std::string& name) {
  auto info = Information(source);
  if (!info) return SourceFailure(LastError());
  auto base = FinalPath(folder);
  if (!base) return Status{LastError()};
  // A file there already keeps its spelling. A name that is another entry's short (8.3) alias
  // would replace that entry: it is refused.
  const std::string target = StoredName(JoinWindowsPath(*base, name)).value_or(name);
  if (!EqualsIgnoringCase(target, name)) return Status{kPermissionDenied};
  if (const int error = ReplaceableError(JoinWindowsPath(*base, target)); error != kOk) {
    return Status{error};
  }

  TemporaryFile copy(folder);
  if (copy.error() != kOk) return Status{copy.error()};
  std::vector<char> buffer(kCopyChunk);
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(source, buffer.data(), kCopyChunk, &read, nullptr)) {
      return SourceFailure(LastError());
    }
    if (read == 0) break;
    DWORD written = 0;
    if (!WriteFile(copy.handle(), buffer.data(), read, &written, nullptr)) {
      return Status{LastError()};
    }
    if (written != read) return Status{kDiskFull};
  }
  // The copy under its name takes the source's attributes and time.
  return copy.Commit(target, info->dwFileAttributes & kCopiedAttributes, &info->ftLastWriteTime);
}

}  // namespace platform
