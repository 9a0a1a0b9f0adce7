// System information of the emulated machine: the program folder and free space.
#include "platform/free_space.h"
#include "platform/machine_impl.h"
#include "platform/windows_path.h"

namespace platform {

std::string MachineImpl::ProgramDirectory() {
  return FormatWindowsPath({programDrive_, programNames_});
}

Status MachineImpl::DiskFreeSpace(const std::string& root, FreeSpace& out) {
  // Only the drive letter of "C:\" counts; ":\" (an empty path's root) names no drive.
  if (root.size() < 2 || root[1] != ':') return Status{kDeviceUnavailable};
  auto folder = DriveFolder(root[0]);
  if (!folder.ok()) return Status{folder.error};
  auto space = HostFreeSpace(folder.value);
  if (!space.ok()) return Status{space.error};
  out = FreeSpaceFromBytes(space.value.freeBytes, space.value.totalBytes);
  return Status{};
}

}  // namespace platform
