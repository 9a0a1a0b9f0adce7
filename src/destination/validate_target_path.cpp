#include "destination/validate_target_path.h"

namespace destination {
namespace {

constexpr std::int16_t kTrue = -1;
constexpr std::int16_t kFalse = 0;

// Drops leading, then trailing space characters; tabs and other characters stay.
std::string TrimSpaces(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

}  // namespace

std::int16_t ValidateTargetPath(host::Host& host, std::string& path) {
  path = TrimSpaces(path);
  if (path.find('*') != std::string::npos) return kFalse;
  if (path.find('?') != std::string::npos) return kFalse;
  if (path.size() < 2 || path[1] != ':') return kFalse;
  if (path.size() > 2 && path[2] != '\\') path = path.substr(0, 2) + "\\" + path.substr(2);
  // Trailing backslashes go, and with them any spaces they were shielding ("C:\GAMES \"), so
  // that the result never ends in a space and validating it again changes nothing. The colon in
  // second place ends the loop.
  while (path.back() == '\\' || path.back() == ' ') path.pop_back();

  host.ClearError();
  host.Continue([&] { host.ChangeDrive(path.substr(0, 1)); });
  if (host.ErrorNumber() != 0) return kFalse;
  return kTrue;
}

}  // namespace destination
