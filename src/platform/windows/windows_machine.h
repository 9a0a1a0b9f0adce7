// The real machine on Windows: drives, paths, files, free space, profile files, system
// information and shortcuts through the system's own functions (kernel32's ANSI functions in the
// system's 8-bit code page, the shell's IShellLinkA, the version resource). Implements Platform.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace platform {

class WindowsMachine : public Platform {
 public:
  // The machine this process runs on. The current drive and directory start as the process's
  // own; from then on the machine keeps them itself (one current directory per drive), so the
  // folder that the setup makes current is never held open by the system.
  static std::unique_ptr<WindowsMachine> Open();
};

}  // namespace platform
