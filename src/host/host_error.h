// The two exceptions of the logic, a failed host operation and the end of the program, and the
// run time's error numbers. Only the dispatcher catches the exceptions.
#pragma once

#include <string>

namespace host {

// The run time's error numbers: those the machine reports its failures with (the host layer
// holds the two lists to each other at compile time).
enum ErrorNumber : int {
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
