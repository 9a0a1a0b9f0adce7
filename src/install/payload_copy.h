// Copies the payload into the target folder, growing the progress bar, and the run-time
// library into the system directory.
#pragma once

#include "app/frm_main.h"

namespace install {

void CopyPayload(app::FrmMain& form);
void CopyRuntimeLibrary(app::FrmMain& form);

}  // namespace install
