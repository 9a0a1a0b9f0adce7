// The free and required space figures of the window and the shortfall warnings.
#pragma once

#include <cstdint>
#include <string>

#include "app/frm_main.h"

namespace space {

void RefreshSpaceInfo(app::FrmMain& form);

// A figure in the label pattern: every digit, at least six, grouped in threes.
std::string FormatFigure(std::int64_t value, const std::string& thousandSeparator);

}  // namespace space
