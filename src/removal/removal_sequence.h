// What "Uninstall" does: confirm, remove the installed game, its record and its shortcuts, end.
#pragma once

#include "app/frm_main.h"

namespace removal {

void cmdUnin_Click(app::FrmMain& form);
void RunRemoval(app::FrmMain& form);

}  // namespace removal
