// Target path entry and browsing: the change handlers of the path box, the directory list and
// the drive list, which keep TargetPath in step with the box.
#pragma once

#include <string>

#include "app/frm_main.h"

namespace destination {

void txtInstallPath_Change(app::FrmMain& form);
void Dir1_Change(app::FrmMain& form);
void Drive1_Change(app::FrmMain& form);

// The user's pick in the drive list and opening of a directory list entry. A drive or folder
// that cannot be read does not end the program: the user is told, and the lists stay usable.
void PickDrive(app::FrmMain& form, const std::string& driveText);
void OpenDirectory(app::FrmMain& form, const std::string& path);

}  // namespace destination
