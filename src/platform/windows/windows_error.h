// The error number for a Windows system error (GetLastError), as ErrorFromErrno is for errno.
// Internal to the platform layer.
#pragma once

#include <cstdint>

namespace platform {

int ErrorFromWin32(std::uint32_t error);

// The error number of a call that failed, from the calling thread's last system error (57 when
// the system gave none).
int LastError();

}  // namespace platform
