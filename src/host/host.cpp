#include "host/host.h"

namespace host {

void Check(platform::Status status, const std::string& subject) {
  if (status.ok()) return;
  throw HostError{status.error, subject};
}

int Host::ShowMessage(const std::string& text, int flags, const std::optional<std::string>& title) {
  return window_.ShowMessage(text, flags, title.value_or(kApplicationTitle));
}

void Host::CopyFile(const std::string& source, const std::string& target) {
  platform::Status status = platform_.CopyFile(source, target);
  // A missing source is the file the user needs to hear about; anything else concerns the target.
  Check(status, status.error == platform::kFileNotFound ? source : target);
}

void Host::DeleteFile(const std::string& path) {
  Check(platform_.DeleteFile(path), path);
}

void Host::MakeDirectory(const std::string& path) {
  Check(platform_.MakeDirectory(path), path);
}

void Host::ChangeDirectory(const std::string& path) {
  Check(platform_.ChangeDirectory(path), path);
}

void Host::ChangeDrive(const std::string& text) {
  if (text.empty()) throw HostError{platform::kDeviceUnavailable, text};
  Check(platform_.ChangeDrive(text[0]), text.substr(0, 1) + ":");
}

void Host::SetNormalAttributes(const std::string& path) {
  Check(platform_.SetNormalAttributes(path), path);
}

}  // namespace host
