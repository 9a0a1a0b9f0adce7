// The emulated Windows machine: a host folder holding one folder (or link) per drive letter and
// machine.ini, or a Wine prefix; and the process's current drive and directories. Implements
// Platform.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/platform.h"

namespace platform {

class EmulatedMachine : public Platform {
 public:
  // Opens the machine at root, creating it on first start (drive c with its Windows directory,
  // system directory, "Start Menu\Programs" and a default machine.ini). A root that is a Wine
  // prefix (dosdevices/ and system.reg) is read as it is and never changed. programDir is the host
  // folder that holds the setup program; outside every drive it is shown as its own drive, the
  // first free letter from D:. The current drive starts as the program folder's drive, with the
  // program folder as that drive's current directory. Null when the root cannot be made or no
  // letter is left for the program folder's drive.
  static std::unique_ptr<EmulatedMachine> Open(const std::filesystem::path& root,
                                               const std::filesystem::path& programDir);
  // $FERRAVIN_MACHINE, else $XDG_DATA_HOME/ferravin-vorns/machine
  // (~/.local/share/ferravin-vorns/machine).
  static std::filesystem::path DefaultRoot();

  // The host path that a Windows path stands for (the target need not exist).
  virtual Result<std::filesystem::path> HostPath(const std::string& windowsPath) = 0;
};

}  // namespace platform
