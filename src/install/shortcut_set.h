// The Start-menu program folder and its shortcuts: made by the install, looked for by the
// removal. The one place that names them.
#pragma once

#include <string>

namespace install {

// The program folder among the Start menu's program folders.
inline constexpr const char* kProgramFolder = "Ferravin Vorns";

struct Shortcut {
  const char* caption;
  const char* file;  // in the target folder
};

// Made in this order, each in the program folder, each opening a file of the target folder.
inline constexpr Shortcut kShortcuts[] = {
    {"Ferravin Vorns", "FERRAVIN.EXE"},
    {"Ferravin Vorns Field Editor", "VORNEDIT.EXE"},
    {"Ferravin Vorns Read Me", "README.TXT"},
};

// Where the program folder lies below the Windows directory (which ends in a backslash).
inline std::string ProgramFolderPath(const std::string& windowsDir) {
  return windowsDir + "Start Menu\\Programs\\" + kProgramFolder;
}

}  // namespace install
