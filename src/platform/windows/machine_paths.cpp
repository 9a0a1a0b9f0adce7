// Drives and paths of the real machine: the drives the system reports, the current drive and the
// current directory of each drive (kept by the machine itself), and paths resolved as Windows
// resolves them, with existing names in their stored spelling.
#include "platform/codepage.h"
#include "platform/windows/machine_impl.h"
#include "platform/windows/system_files.h"
#include "platform/windows/win32_api.h"
#include "platform/windows/windows_error.h"
#include "platform/windows_path.h"

namespace platform {
namespace {

bool IsDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string RootOf(char letter) {
  return std::string{letter, ':', '\\'};
}

bool HasDrive(char letter) {
  return (GetLogicalDrives() >> (letter - 'A') & 1u) != 0;
}

}  // namespace

std::unique_ptr<WindowsMachine> WindowsMachine::Open() {
  return std::make_unique<MachineImpl>();
}

MachineImpl::MachineImpl() {
  // A drive without a disc answers with an error code, never with a box of the system's own.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // The process's current directory, as the system started the program.
  std::string current(MAX_PATH, '\0');
  const DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(current.size()), current.data());
  if (length == 0 || length >= current.size()) return;
  current.resize(length);
  auto parsed = ParseWindowsPath(current);
  if (!parsed.ok() || !parsed.value.drive) return;
  currentDrive_ = *parsed.value.drive;
  CurrentDirectoryOf(currentDrive_) = ApplyNames({}, parsed.value.names);
}

std::vector<std::string>& MachineImpl::CurrentDirectoryOf(char letter) {
  return currentDirectories_[static_cast<std::size_t>(letter - 'A')];
}

std::vector<Drive> MachineImpl::Drives() {
  std::vector<Drive> drives;
  const DWORD present = GetLogicalDrives();
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if ((present >> (letter - 'A') & 1u) == 0) continue;
    Drive drive{letter, {}};
    const std::string root = RootOf(letter);
    // A removable drive is not asked for its label: that would spin up a floppy disk.
    if (GetDriveTypeA(root.c_str()) != DRIVE_REMOVABLE) {
      char label[MAX_PATH + 1] = {};
      if (GetVolumeInformationA(root.c_str(), label, sizeof label, nullptr, nullptr, nullptr,
                                nullptr, 0)) {
        drive.label = label;
      }
    }
    drives.push_back(std::move(drive));
  }
  return drives;
}

Status MachineImpl::CheckDrive(char letter) {
  if (!IsDriveLetter(letter)) return Status{kDeviceUnavailable};
  letter = Upper(letter);
  if (!HasDrive(letter)) return Status{kDeviceUnavailable};
  const std::string root = RootOf(letter);
  const UINT type = GetDriveTypeA(root.c_str());
  if (type == DRIVE_NO_ROOT_DIR || type == DRIVE_UNKNOWN) return Status{kDiskNotReady};
  // A drive is ready when its volume answers.
  if (!GetVolumeInformationA(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0)) {
    return Status{kDiskNotReady};
  }
  return Status{};
}

Status MachineImpl::ChangeDrive(char letter) {
  if (Status ready = CheckDrive(letter); !ready.ok()) return ready;
  currentDrive_ = Upper(letter);
  return Status{};
}

Result<MachineImpl::Location> MachineImpl::Locate(const std::string& path) {
  using R = Result<Location>;
  auto parsed = ParseWindowsPath(path);
  if (!parsed.ok()) return R::Fail(parsed.error);
  Location location;
  location.drive = parsed.value.drive.value_or(currentDrive_);
  if (Status ready = CheckDrive(location.drive); !ready.ok()) return R::Fail(ready.error);
  std::vector<std::string> base;
  if (!parsed.value.rooted) base = CurrentDirectoryOf(location.drive);
  location.names = ApplyNames(std::move(base), parsed.value.names);
  // Existing names take their stored spelling, up to the first that does not exist.
  std::string folder = RootOf(location.drive);
  for (std::string& name : location.names) {
    auto stored = StoredName(JoinWindowsPath(folder, name));
    if (!stored) break;
    // An 8.3 alias leads to the long name, which is then the one walked on.
    name = *stored;
    folder = JoinWindowsPath(folder, name);
  }
  location.full = FormatWindowsPath({location.drive, location.names});
  return R::Of(std::move(location));
}

Result<std::string> MachineImpl::FullPath(const std::string& path) {
  auto location = Locate(path);
  if (!location.ok()) return Result<std::string>::Fail(location.error);
  return Result<std::string>::Of(location.value.full);
}

Result<std::string> MachineImpl::ExistingDirectory(const std::string& path) {
  auto location = Locate(path);
  if (!location.ok()) return Result<std::string>::Fail(location.error);
  const DWORD attributes = GetFileAttributesA(location.value.full.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return Result<std::string>::Fail(kPathNotFound);
  }
  return Result<std::string>::Of(location.value.full);
}

Status MachineImpl::ChangeDirectory(const std::string& path) {
  if (path.empty()) return Status{kPathNotFound};
  auto location = Locate(path);
  if (!location.ok()) return Status{location.error};
  const DWORD attributes = GetFileAttributesA(location.value.full.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return Status{kPathNotFound};
  }
  CurrentDirectoryOf(location.value.drive) = location.value.names;
  return Status{};
}

Result<std::vector<std::string>> MachineImpl::Subdirectories(const std::string& path) {
  using R = Result<std::vector<std::string>>;
  auto location = Locate(path);
  if (!location.ok()) return R::Fail(location.error);
  auto entries = ListFolder(location.value.full);
  if (!entries.ok()) return R::Fail(entries.error);
  std::vector<std::string> names;
  for (auto& entry : entries.value) {
    if ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) continue;
    if ((entry.attributes & FILE_ATTRIBUTE_HIDDEN) != 0) continue;
    names.push_back(std::move(entry.name));
  }
  return R::Of(std::move(names));
}

}  // namespace platform
