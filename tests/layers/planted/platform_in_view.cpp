// Compiled as a file of the view other than main() would be, this must not compile: only main()
// builds the machine (CTest layers_build_refuses_platform_in_view).
#include "ui/qt/setup_window.h"
#include "platform/emulated/emulated_machine.h"
