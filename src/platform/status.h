// Error numbers of the machines and the small result values the platform layer returns.
// Owned by the platform layer; the host layer turns a non-zero number into a HostError.
#pragma once

#include <string>
#include <utility>

namespace platform {

// The error numbers every failure is reported with.
enum ErrorNumber : int {
  kOk = 0,
  kBadFileName = 52,        // a refused name
  kFileNotFound = 53,       // the file to copy or delete is missing
  kDeviceIoError = 57,      // any other I/O failure
  kDiskFull = 61,           // no space left
  kDeviceUnavailable = 68,  // no such drive
  kPermissionDenied = 70,   // not allowed by the host
  kDiskNotReady = 71,       // the drive's folder is missing
  kPathFileAccess = 75,     // exists already, or a directory where a file is meant
  kPathNotFound = 76,       // a parent folder is missing
};

// The run time's description of an error number ("File not found").
std::string ErrorDescription(int number);

// The error number for a host errno value.
int ErrorFromErrno(int err);

struct [[nodiscard]] Status {
  int error = kOk;
  // For a copy: the failure concerns the source (missing, unreadable, not a file), not the target.
  bool atSource = false;
  bool ok() const { return error == kOk; }
};

// A copy's failure that concerns its source.
inline Status SourceFailure(int error) {
  return Status{error, true};
}

template <class T>
struct [[nodiscard]] Result {
  T value{};
  int error = kOk;
  bool ok() const { return error == kOk; }
  static Result Fail(int number) { return Result{T{}, number}; }
  static Result Of(T v) { return Result{std::move(v), kOk}; }
};

}  // namespace platform
