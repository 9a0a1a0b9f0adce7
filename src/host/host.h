// The host services the setup logic calls by name: message boxes, file and directory
// operations, the error number, the pointer and the end of the program. Owns the error number;
// borrows the platform and the window services.
#pragma once

#include <optional>
#include <string>

#include "host/host_error.h"
#include "host/window_services.h"
#include "platform/platform.h"

namespace host {

inline constexpr const char* kApplicationTitle = "Ferravin Vorns Setup for Windows 95";

class Host {
 public:
  Host(platform::Platform& platform, WindowServices& window)
      : platform_(platform), window_(window) {}

  platform::Platform& Platform() { return platform_; }
  WindowServices& Window() { return window_; }

  // A modal box; an untitled box carries the application title.
  int ShowMessage(const std::string& text, int flags,
                  const std::optional<std::string>& title = std::nullopt);

  // Each of these throws HostError when it cannot do its work.
  void CopyFile(const std::string& source, const std::string& target);
  void DeleteFile(const std::string& path);
  void MakeDirectory(const std::string& path);
  void ChangeDirectory(const std::string& path);
  // Makes the drive of the first letter current.
  void ChangeDrive(const std::string& text);
  void SetNormalAttributes(const std::string& path);

  int ErrorNumber() const { return error_; }
  void ClearError() { error_ = 0; }

  // Continue-on-error mode for one step: a HostError is stored as the error number and the
  // routine goes on. Anything else (the end of the program) passes.
  template <class Step>
  void Continue(Step&& step) {
    try {
      step();
    } catch (const HostError& e) {
      error_ = e.number;
    }
  }

  void SetPointer(Pointer pointer) { window_.SetPointer(pointer); }
  // Ends the program: nothing after it runs.
  [[noreturn]] void EndProgram() { throw ProgramEnd{}; }

 private:
  platform::Platform& platform_;
  WindowServices& window_;
  int error_ = 0;
};

// Throws HostError for a failed platform status, naming the subject.
void Check(platform::Status status, const std::string& subject = {});

}  // namespace host
