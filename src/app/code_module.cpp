#include "app/code_module.h"

#include "host/system_functions.h"

namespace app {
namespace {

constexpr std::uint32_t kDirectoryBuffer = 145;

using DirectoryFunction = std::uint32_t (*)(host::Host&, std::string&, std::uint32_t);

std::string QueryDirectory(host::Host& host, DirectoryFunction query) {
  std::string buffer(kDirectoryBuffer, '\0');
  std::uint32_t count = query(host, buffer, kDirectoryBuffer);
  // A directory too long for the buffer comes back as the size it needs; ask again with that
  // size rather than use a buffer the system never wrote.
  if (count >= kDirectoryBuffer) {
    buffer.assign(count, '\0');
    count = query(host, buffer, count);
    if (count >= buffer.size()) count = 0;
  }
  std::string result = buffer.substr(0, count);
  if (result.empty() || result.back() != '\\') result += '\\';
  return result;
}

}  // namespace

std::string QueryWindowsDir(host::Host& host) {
  return QueryDirectory(host, host::GetWindowsDirectoryA);
}

std::string QuerySystemDir(host::Host& host) {
  return QueryDirectory(host, host::GetSystemDirectoryA);
}

}  // namespace app
