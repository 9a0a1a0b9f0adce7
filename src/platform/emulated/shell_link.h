// Shell Link (.lnk) files in the published binary format: a header, link info naming the target
// by its local path on a fixed drive, and the name, working folder and arguments as ANSI
// strings. Internal to the platform layer; the machine writes the bytes to disk.
#pragma once

#include <string>

#include "platform/status.h"

namespace platform {

struct ShellLinkFields {
  std::string targetPath;  // "C:\Ferravin Vorns\FERRAVIN.EXE", CP1252
  std::string name;        // the description shown for the shortcut
  std::string workingDirectory;
  std::string arguments;  // written even when empty
};

// The bytes of the .lnk file; 52 when a string is too long for its 16-bit count.
Result<std::string> BuildShellLink(const ShellLinkFields& fields);

}  // namespace platform
