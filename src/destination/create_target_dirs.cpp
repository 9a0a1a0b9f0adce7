#include "destination/create_target_dirs.h"

namespace destination {
namespace {

constexpr std::int16_t kTrue = -1;
constexpr std::int16_t kFalse = 0;
constexpr int kPathFileAccess = 75;  // making a directory that exists already

constexpr const char* kFailureText =
    "Error While Attempting to Create Directories on Destination Drive.";
constexpr const char* kFailureTitle = "SETUP";

// 1-based position of the first backslash at or after the 1-based position start; 0 when none.
std::size_t NextBackslash(const std::string& text, std::size_t start) {
  const std::size_t found = text.find('\\', start - 1);
  return found == std::string::npos ? 0 : found + 1;
}

std::int16_t Fail(host::Host& host) {
  // The hourglass stays while the box is open.
  host.ShowMessage(kFailureText, host::kExclamation, std::string(kFailureTitle));
  host.SetPointer(host::Pointer::Default);
  return kFalse;
}

}  // namespace

std::int16_t CreateTargetDirs(host::Host& host, std::string path) {
  host.SetPointer(host::Pointer::Hourglass);
  std::string work = std::move(path);
  if (work.empty() || work.back() != '\\') work += '\\';

  // Continue on error from here on: each step is tried and its error number tested.
  host.ClearError();
  host.Continue([&] { host.ChangeDrive(work); });
  if (host.ErrorNumber() != 0) return Fail(host);
  host.Continue([&] { host.ChangeDirectory("\\"); });

  std::size_t previous = 3;  // the backslash behind the colon
  std::size_t next = NextBackslash(work, previous + 1);
  while (next != 0) {
    const std::string level = work.substr(previous, next - previous - 1);
    host.ClearError();
    host.Continue([&] { host.MakeDirectory(level); });
    if (host.ErrorNumber() != 0 && host.ErrorNumber() != kPathFileAccess) return Fail(host);
    host.ClearError();
    host.Continue([&] { host.ChangeDirectory(level); });
    if (host.ErrorNumber() != 0) return Fail(host);
    previous = next;
    next = NextBackslash(work, previous + 1);
  }

  host.SetPointer(host::Pointer::Default);
  return kTrue;
}

}  // namespace destination
