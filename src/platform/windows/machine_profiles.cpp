// Profile (INI) files of the real machine, through the system's profile functions. A write never
// leaves the file half written: the file is copied to a temporary name in its folder, the
// system's WritePrivateProfileStringA changes the copy, the copy is flushed and then takes the
// file's name (replacement.h). So the file holds its old text or its new one after a power cut,
// and the system's own rules for sections, keys and values apply.
#include "platform/codepage.h"
#include "platform/profile_file.h"
#include "platform/windows/machine_impl.h"
#include "platform/windows/replacement.h"
#include "platform/windows/system_files.h"
#include "platform/windows/windows_error.h"
#include "platform/windows/windows_folder.h"
#include "platform/windows_path.h"

namespace platform {
namespace {

constexpr std::size_t kMaxValue = std::size_t{1} << 20;

// The value as GetPrivateProfileStringA gives it with this default, whole.
std::string ReadWithDefault(const std::string& file, const std::string& section,
                            const std::string& key, const char* fallback) {
  std::string value(256, '\0');
  for (;;) {
    const DWORD length =
        GetPrivateProfileStringA(section.c_str(), key.c_str(), fallback, value.data(),
                                 static_cast<DWORD>(value.size()), file.c_str());
    // A value that fills the buffer to its last character may have been cut.
    if (length + 1 < value.size() || value.size() >= kMaxValue) {
      value.resize(length);
      return value;
    }
    value.assign(value.size() * 4, '\0');
  }
}

// Copies the bytes of an open file into another, from the start.
Status CopyBytes(HANDLE from, HANDLE to) {
  char buffer[64 * 1024];
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(from, buffer, sizeof buffer, &read, nullptr)) return Status{LastError()};
    if (read == 0) return Status{};
    DWORD written = 0;
    if (!WriteFile(to, buffer, read, &written, nullptr)) return Status{LastError()};
    if (written != read) return Status{kDiskFull};
  }
}

}  // namespace

std::optional<std::string> MachineImpl::ReadProfileString(const std::string& file,
                                                          const std::string& section,
                                                          const std::string& key) {
  auto location = Locate(file);
  if (!location.ok() || location.value.names.empty()) return std::nullopt;
  const std::string& full = location.value.full;
  // The system answers with the default for a missing file, section or key: two defaults that no
  // value can be both tell a missing one from a value.
  std::string value = ReadWithDefault(full, section, key, "\x01");
  if (value != "\x01") return value;
  if (ReadWithDefault(full, section, key, "\x02") == "\x02") return std::nullopt;
  return value;
}

Status MachineImpl::WriteProfileString(const std::string& file, const std::string& section,
                                       const std::string& key, const std::string& value) {
  if (Status entry = CheckProfileEntry(section, key, value); !entry.ok()) return entry;
  std::string name;
  auto opened = OpenParent(file, name);
  if (!opened.ok()) return Status{opened.error};
  auto& folder = static_cast<WindowsFolder&>(*opened.value);
  if (!IsMachineName(name)) return Status{kBadFileName};

  auto base = FinalPath(folder.handle());
  if (!base) return Status{LastError()};
  const std::string target = StoredName(JoinWindowsPath(*base, name)).value_or(name);
  if (!EqualsIgnoringCase(target, name)) return Status{kPermissionDenied};  // an 8.3 alias
  if (const int error = ReplaceableError(JoinWindowsPath(*base, target)); error != kOk) {
    return Status{error};
  }

  // Hidden only once the system's profile writer is done: it may make the file anew, and a hidden
  // file refuses that.
  TemporaryFile copy(folder.handle(), false);
  if (copy.error() != kOk) return Status{copy.error()};
  // The file's present text; a file that is there but cannot be read is not replaced, its other
  // lines would be lost. A link is no file: it is replaced by the new file, never read through.
  bool link = false;
  auto existing = OpenEntry(folder.handle(), target,
                            {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true, &link});
  if (existing.ok()) {
    auto info = Information(existing.value.get());
    if (!info) return Status{LastError()};
    if ((info->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
      if (Status copied = CopyBytes(existing.value.get(), copy.handle()); !copied.ok()) {
        return copied;
      }
    }
    existing.value.Reset();
  } else if (existing.error != kFileNotFound && !link) {
    return Status{existing.error};
  }
  copy.Close();

  // The system's profile writer changes the copy; an empty profile call then writes back what it
  // may still keep in memory.
  if (!WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(),
                                  copy.path().c_str())) {
    return Status{LastError()};
  }
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, copy.path().c_str());
  if (Status reopened = copy.Reopen(); !reopened.ok()) return reopened;
  if (Status hidden = copy.Hide(); !hidden.ok()) return hidden;
  return copy.Commit(target);
}

}  // namespace platform
