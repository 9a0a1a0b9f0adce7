// What "Install" does, from the press to the end of the program.
#pragma once

#include <cstdint>

#include "app/frm_main.h"

namespace install {

void cmdContinue_Click(app::FrmMain& form, std::int16_t index);
void RunInstall(app::FrmMain& form);

}  // namespace install
