/*
 * Translates Windows system error codes into the platform's own error numbers, so that callers see
 * a single set of errors whatever the system reported. ErrorFromWin32 groups related codes under
 * one number each. LastError reads the calling thread's last error right after a failed call and
 * sends it through the same mapping.
 */
#include "platform/windows/windows_error.h"

#include "platform/status.h"
#include "platform/windows/win32_api.h"

namespace platform {
namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which mingw-w64's headers lack.
constexpr DWORD kErrorDiskQuotaExceeded = 1295;

}  // namespace

int ErrorFromWin32(std::uint32_t error) {
  switch (error) {
    case ERROR_SUCCESS:
      return kOk;
    case ERROR_FILE_NOT_FOUND:
      return kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:  // a file where a folder is meant
      return kPathNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_CANT_ACCESS_FILE:
      return kPermissionDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kErrorDiskQuotaExceeded:
      return kDiskFull;
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_UNIT:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return kDeviceUnavailable;
    case ERROR_NOT_READY:
    case ERROR_NO_MEDIA_IN_DRIVE:
    case ERROR_UNRECOGNIZED_MEDIA:
      return kDiskNotReady;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
    case ERROR_DIR_NOT_EMPTY:
    case ERROR_CURRENT_DIRECTORY:
      return kPathFileAccess;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return kBadFileName;
    // Any code not listed, including ones unknown here, becomes a general device I/O error and
    // never a success.
    default:
      return kDeviceIoError;
  }
}

int LastError() {
  // A call that failed is never a success, even when the system left no reason.
  const DWORD error = GetLastError();
  return error == ERROR_SUCCESS ? kDeviceIoError : ErrorFromWin32(error);
}

}  // namespace platform
