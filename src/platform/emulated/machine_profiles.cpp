// Profile (INI) files of the emulated machine: read by full path, written by atomic replacement.
#include <sys/stat.h>

#include "platform/emulated/file_ops.h"
#include "platform/emulated/machine_impl.h"
#include "platform/profile_file.h"

namespace platform {
namespace {

constexpr std::size_t kMaxProfileBytes = std::size_t{4} << 20;

}  // namespace

std::optional<std::string> MachineImpl::ReadProfileString(const std::string& file,
                                                          const std::string& section,
                                                          const std::string& key) {
  auto location = Locate(file);
  if (!location.ok()) return std::nullopt;
  auto text = ReadHostFile(location.value.host, kMaxProfileBytes);
  if (!text.ok()) return std::nullopt;
  return ReadProfileValue(text.value, section, key);
}

Status MachineImpl::WriteProfileString(const std::string& file, const std::string& section,
                                       const std::string& key, const std::string& value) {
  if (Status entry = CheckProfileEntry(section, key, value); !entry.ok()) return entry;
  auto location = Locate(file);
  if (!location.ok()) return Status{location.error};
  if (location.value.names.empty()) return Status{kPathFileAccess};
  const auto& host = location.value.host;

  struct stat st;
  if (lstat(host.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return Status{kPathFileAccess};
  } else if (MissingError(host, kOk) != kOk) {
    return Status{kPathNotFound};
  }

  // Only a regular file at the name is the file: a link (whatever it points to), a FIFO or a
  // device is no file, and the new file takes its place without reading or writing through it.
  std::string text;
  std::optional<mode_t> mode;
  auto existing = ReadHostFile(host, kMaxProfileBytes, Links::kAbsent, &st);
  if (existing.ok()) {
    if ((st.st_mode & S_IWUSR) == 0) return Status{kPermissionDenied};
    text = std::move(existing.value);
    mode = st.st_mode & 0777;
  }
  // A file that is there but cannot be read is not replaced: its other lines would be lost.
  if (!existing.ok() && existing.error != kFileNotFound) return Status{existing.error};
  return WriteFileAtomically(host, WriteProfileValue(text, section, key, value), mode);
}

}  // namespace platform
