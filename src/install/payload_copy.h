// Copies the payload into the target folder, growing the progress bar, and the run-time
// library into the system directory.
#pragma once

#include "app/frm_main.h"

namespace install {

// The run-time library: beside the setup program, and copied into the system directory.
inline constexpr const char* kRuntimeLibrary = "msvbvm50.dll";

void CopyPayload(app::FrmMain& form);
void CopyRuntimeLibrary(app::FrmMain& form);

}  // namespace install
