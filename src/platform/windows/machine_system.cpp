// System information of the real machine: the program folder, the Windows and system
// directories, the version, free space, number settings, and the claim that keeps a second
// setup off the machine.
#include "platform/free_space_counts.h"
#include "platform/windows/machine_impl.h"
#include "platform/windows/windows_error.h"
#include "platform/windows_path.h"

namespace platform {
namespace {

// The machine-wide name of the claim: one setup at a time for every user and session.
constexpr const char* kClaimName = "Global\\FerravinVornsSetup";

// A text that a system function writes into a buffer of a given size and answers with its
// length (or, when the buffer is too small, with the size it needs); empty on failure.
template <class Query>
std::string QueryText(Query query) {
  std::string text(MAX_PATH, '\0');
  for (int attempt = 0; attempt < 4; ++attempt) {
    const DWORD length = query(text.data(), static_cast<DWORD>(text.size()));
    if (length == 0) return std::string();
    if (length < text.size()) {
      text.resize(length);
      return text;
    }
    text.assign(static_cast<std::size_t>(length) + 1, '\0');
  }
  return std::string();
}

}  // namespace

std::string MachineImpl::ProgramDirectory() {
  std::string module(MAX_PATH, '\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameA(nullptr, module.data(), static_cast<DWORD>(module.size()));
    if (length == 0) return std::string();
    if (length < module.size()) {
      module.resize(length);
      break;
    }
    // Cut short: the name fits a larger buffer.
    module.assign(module.size() * 2, '\0');
  }
  const std::string folder = ParentOfWindowsPath(module);
  // In its stored spelling (long names, not 8.3 aliases) where the machine can tell.
  auto full = FullPath(folder);
  return full.ok() ? full.value : folder;
}

std::string MachineImpl::WindowsDirectory() {
  return QueryText([](char* buffer, DWORD size) { return GetWindowsDirectoryA(buffer, size); });
}

std::string MachineImpl::SystemDirectory() {
  return QueryText([](char* buffer, DWORD size) { return GetSystemDirectoryA(buffer, size); });
}

std::uint32_t MachineImpl::Version() {
  // The version word: the major version in the low byte, the minor one above it.
  return GetVersion() & 0xFFFFu;
}

Status MachineImpl::DiskFreeSpace(const std::string& root, FreeSpace& out) {
  // Only the drive letter of "C:\" counts; ":\" (an empty path's root) names no drive.
  if (root.size() < 2 || root[1] != ':') return Status{kDeviceUnavailable};
  if (Status ready = CheckDrive(root[0]); !ready.ok()) return ready;
  const std::string drive{root[0], ':', '\\'};
  ULARGE_INTEGER available{};
  ULARGE_INTEGER total{};
  if (!GetDiskFreeSpaceExA(drive.c_str(), &available, &total, nullptr)) return Status{LastError()};
  // The free bytes this user may fill, in the 32-bit counts a drive query reports.
  out = FreeSpaceFromBytes(available.QuadPart, total.QuadPart);
  return Status{};
}

std::string MachineImpl::ThousandSeparator() {
  char separator[8] = {};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, separator, sizeof separator) <= 1) {
    return ",";
  }
  return separator;
}

bool MachineImpl::ClaimMachine() {
  if (claim_.valid()) return true;
  // The system destroys the mutex when the last setup that holds it ends, however it ends, so a
  // killed setup blocks nobody.
  HANDLE mutex = CreateMutexA(nullptr, FALSE, kClaimName);
  const DWORD error = GetLastError();
  if (!mutex) {
    // Another user's setup made it, with rights that keep this user out.
    if (error == ERROR_ACCESS_DENIED) return false;
    // A system that has no such names holds no other setup's claim either.
    return true;
  }
  claim_.Reset(mutex);
  if (error == ERROR_ALREADY_EXISTS) {
    claim_.Reset();
    return false;
  }
  return true;
}

}  // namespace platform
