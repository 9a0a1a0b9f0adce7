// The one QApplication of the widget tests, made on first use on the offscreen platform.
#pragma once

namespace ui_testing {

void EnsureQtApplication();

}  // namespace ui_testing
