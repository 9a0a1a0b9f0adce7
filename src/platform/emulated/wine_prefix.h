// A Wine prefix as the machine: how a root is recognised as one, and its settings as Wine gives
// them to a 32-bit program (Windows and system directories, version, thousands separator), read
// from its registry files without changing anything. Internal to the platform layer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/emulated/machine_config.h"
#include "platform/emulated/wine_registry.h"

namespace platform {

// A root holding the folder dosdevices and an entry system.reg.
bool IsWinePrefix(const std::filesystem::path& root);

// The settings of the prefix at root. Registry files that are missing, unreadable, not regular
// files, too large or without Wine's header count as holding nothing.
MachineConfig ReadWinePrefixConfig(const std::filesystem::path& root);

// The version word that Wine reports, in its order: the "Version" name of the user's
// Software\Wine key ("win95", "win7", ...), else the NT version of the machine's
// Software\Microsoft\Windows NT\CurrentVersion (the CurrentMajorVersionNumber and
// CurrentMinorVersionNumber double words, else the CurrentVersion text), else the 9x version of
// Software\Microsoft\Windows\CurrentVersion (VersionNumber, "4.10.2222"), else Windows 10.
// Either registry may be null.
std::uint32_t WineVersion(const WineRegistry* system, const WineRegistry* user);

// The user's thousands separator (sThousand of Control Panel\International), "," when absent or
// not expressible in the machine's code page.
std::string WineThousandSeparator(const WineRegistry* user);

// The label Wine gives a drive whose root holds this ".windows-label" text: the text without
// trailing blanks and line ends, in the machine's code page; empty when it cannot be shown.
std::string WineDriveLabel(const std::string& fileText);

// The registry keys the prefix's settings are read from.
std::vector<std::string> WineSystemKeys();
std::vector<std::string> WineUserKeys();

}  // namespace platform
