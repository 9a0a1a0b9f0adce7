// Where an emulated machine's root folder lies and how a new one is laid out on first start.
// Internal to the platform layer.
#pragma once

#include <filesystem>

#include "platform/status.h"

namespace platform {

// $FERRAVIN_MACHINE, else $XDG_DATA_HOME/ferravin-vorns/machine, else
// $HOME/.local/share/ferravin-vorns/machine.
std::filesystem::path DefaultMachineRoot();

// Leaves an existing root as it is. A missing one is built beside it (drive c with C:\WINDOWS,
// C:\WINDOWS\SYSTEM, C:\WINDOWS\Start Menu\Programs, and the default machine.ini) and then
// renamed into place, so that a root is either complete or absent.
Status EnsureMachineRoot(const std::filesystem::path& root);

}  // namespace platform
