#include "platform/status.h"

#include <cerrno>

namespace platform {

std::string ErrorDescription(int number) {
  switch (number) {
    case kBadFileName:
      return "Bad file name or number";
    case kFileNotFound:
      return "File not found";
    case kDeviceIoError:
      return "Device I/O error";
    case kDiskFull:
      return "Disk full";
    case kDeviceUnavailable:
      return "Device unavailable";
    case kPermissionDenied:
      return "Permission denied";
    case kDiskNotReady:
      return "Disk not ready";
    case kPathFileAccess:
      return "Path/File access error";
    case kPathNotFound:
      return "Path not found";
    default:
      return "Application-defined or object-defined error";
  }
}

int ErrorFromErrno(int err) {
  switch (err) {
    case 0:
      return kOk;
    case ENOENT:
      // Whether a missing name is the file or a folder above it is for the caller to say.
      return kFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return kPermissionDenied;
    case ENOSPC:
#ifdef EDQUOT  // no quotas in the Windows C library
    case EDQUOT:
#endif
      return kDiskFull;
    case EEXIST:
    case EISDIR:
    case ENOTEMPTY:
      return kPathFileAccess;
    case ENOTDIR:
      return kPathNotFound;
    case ENAMETOOLONG:
      return kBadFileName;
    default:
      return kDeviceIoError;
  }
}

}  // namespace platform
