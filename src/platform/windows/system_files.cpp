#include "platform/windows/system_files.h"

#include <algorithm>

#include "platform/codepage.h"
#include "platform/windows/windows_error.h"
#include "platform/windows_path.h"

namespace platform {
namespace {

constexpr const char* kLongPathPrefix = "\\\\?\\";

// A listing's handle, closed with FindClose.
class FindHandle {
 public:
  explicit FindHandle(HANDLE handle) : handle_(handle) {}
  ~FindHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
  }
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

std::wstring Wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::optional<std::string> ExactAnsi(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::nullopt;
  std::string ansi(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), size, ansi.data(), length, nullptr, nullptr);
  // Exact when the way back gives the same characters: no '?', no look-alike.
  if (Wide(ansi) != text) return std::nullopt;
  return ansi;
}

std::optional<std::string> StoredName(const std::string& path) {
  WIN32_FIND_DATAW found;
  FindHandle find(FindFirstFileExW(Wide(path).c_str(), FindExInfoStandard, &found,
                                   FindExSearchNameMatch, nullptr, 0));
  if (find.get() == INVALID_HANDLE_VALUE) return std::nullopt;
  return ExactAnsi(found.cFileName);
}

std::optional<std::string> FinalPath(HANDLE handle) {
  std::string path(MAX_PATH, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD length =
        GetFinalPathNameByHandleA(handle, path.data(), static_cast<DWORD>(path.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return std::nullopt;
    if (length < path.size()) {
      path.resize(length);
      // The system answers in the long form; a path without it is given the prefix, so that every
      // path made from it is taken as it stands.
      if (path.rfind(kLongPathPrefix, 0) != 0) path = kLongPathPrefix + path;
      return path;
    }
    path.assign(length + 1, '\0');
  }
  return std::nullopt;
}

std::optional<BY_HANDLE_FILE_INFORMATION> Information(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return std::nullopt;
  return info;
}

bool StillAt(HANDLE folder, const std::string& base) {
  auto now = FinalPath(folder);
  if (!now || !EqualsIgnoringCase(*now, base)) return false;
  Handle again(CreateFileA(base.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!again.valid()) return false;
  auto held = Information(folder);
  auto found = Information(again.get());
  return held && found && IdOf(*held) == IdOf(*found);
}

Result<std::vector<ListedEntry>> ListFolder(const std::string& folder) {
  using R = Result<std::vector<ListedEntry>>;
  // The standard level of detail: the basic one, without short names, needs Windows 7.
  WIN32_FIND_DATAW found;
  FindHandle find(FindFirstFileExW(Wide(JoinWindowsPath(folder, "*")).c_str(), FindExInfoStandard,
                                   &found, FindExSearchNameMatch, nullptr, 0));
  if (find.get() == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // An empty root lists nothing at all.
    if (error == ERROR_FILE_NOT_FOUND) return R::Of({});
    // A file where the folder should be answers in one of these ways; the name itself is one
    // that Windows can hold, the caller checked it.
    if (error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY || error == ERROR_INVALID_NAME) {
      return R::Fail(kPathNotFound);
    }
    return R::Fail(ErrorFromWin32(error));
  }
  std::vector<ListedEntry> entries;
  do {
    auto name = ExactAnsi(found.cFileName);
    if (!name || !IsMachineName(*name)) continue;
    entries.push_back(ListedEntry{std::move(*name), found.dwFileAttributes});
  } while (FindNextFileW(find.get(), &found));
  if (GetLastError() != ERROR_NO_MORE_FILES) return R::Fail(LastError());
  std::sort(entries.begin(), entries.end(), [](const ListedEntry& a, const ListedEntry& b) {
    return LessIgnoringCase(a.name, b.name);
  });
  // Of names that differ only in case, every spelling reaches the first.
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const ListedEntry& a, const ListedEntry& b) {
                              return EqualsIgnoringCase(a.name, b.name);
                            }),
                entries.end());
  return R::Of(std::move(entries));
}

Result<std::string> EntryPath(HANDLE folder, const std::string& name) {
  auto base = FinalPath(folder);
  if (!base) return Result<std::string>::Fail(LastError());
  return Result<std::string>::Of(JoinWindowsPath(*base, name));
}

Result<Handle> OpenEntry(HANDLE folder, const std::string& name, const EntryRequest& request) {
  using R = Result<Handle>;
  if (!IsMachineName(name)) return R::Fail(kBadFileName);
  auto base = FinalPath(folder);
  if (!base) return R::Fail(LastError());
  const std::string path = JoinWindowsPath(*base, name);
  DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
  if (request.itself) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
  Handle entry(CreateFileA(path.c_str(), request.access, request.share, nullptr, OPEN_EXISTING,
                           flags, nullptr));
  if (!entry.valid()) {
    const DWORD error = GetLastError();
    return R::Fail(error == ERROR_PATH_NOT_FOUND ? kFileNotFound : ErrorFromWin32(error));
  }
  // The name was looked up in the folder held open only if the folder is still where its path
  // led: a folder moved away meanwhile, and another put in its place, fails the check.
  if (!StillAt(folder, *base)) return R::Fail(kDeviceIoError);
  if (request.itself) {
    // The entry itself, not what a link leads to, and not under another name.
    auto opened = FinalPath(entry.get());
    if (!opened || !EqualsIgnoringCase(*opened, path)) {
      if (request.followedLink) *request.followedLink = opened.has_value();
      return R::Fail(kPermissionDenied);
    }
  }
  return R::Of(std::move(entry));
}

FileId IdOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return FileId{info.dwVolumeSerialNumber,
                (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

}  // namespace platform
