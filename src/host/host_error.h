// The two exceptions of the logic, a failed host operation and the end of the program, and the
// run time's error numbers. Only the dispatcher catches the exceptions.
#pragma once

#include <string>

#include "platform/status.h"

namespace host {

// The run time's error numbers and their descriptions are the machine's own.
using platform::ErrorDescription;
using platform::kBadFileName;
using platform::kDeviceIoError;
using platform::kDeviceUnavailable;
using platform::kDiskFull;
using platform::kDiskNotReady;
using platform::kFileNotFound;
using platform::kPathFileAccess;
using platform::kPathNotFound;
using platform::kPermissionDenied;

// A host operation that could not do its work, with the run time's error number and, where it
// helps the user, the file or folder concerned.
struct HostError {
  int number = 0;
  std::string subject;
};

// Thrown by EndProgram: unwinds every routine so that nothing after it runs. No error mode
// catches it.
struct ProgramEnd {};

}  // namespace host
