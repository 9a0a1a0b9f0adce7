// Compiled as a file of the logic would be, this must not compile: the logic sees the machine
// only through host/, and the build keeps it so (CTest layers_build_refuses_platform_in_logic).
#include "host/host.h"
#include "platform/platform.h"
