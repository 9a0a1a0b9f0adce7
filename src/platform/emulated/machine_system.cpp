// System information of the emulated machine: the program folder, free space, and the claim that
// keeps a second setup off the machine.
#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "platform/emulated/free_space.h"
#include "platform/emulated/machine_impl.h"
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

bool MachineImpl::ClaimMachine() {
  if (claim_.valid()) return true;
  // The root folder itself is locked: nothing is made on the machine for it, and the system lets
  // go of the lock when the process ends, however it ends, so a killed setup blocks nobody.
  FileDescriptor root(open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
  // A root that cannot be opened or locked (a file system without locks) holds no other setup's
  // claim either: the setup goes on, as it would without a claim.
  if (!root.valid()) return true;
  if (flock(root.get(), LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK;
  claim_ = std::move(root);
  return true;
}

}  // namespace platform
