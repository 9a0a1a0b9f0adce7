// The two exceptions of the logic: a failed host operation, and the end of the program.
// Only the dispatcher catches them.
#pragma once

#include <string>

namespace host {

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
