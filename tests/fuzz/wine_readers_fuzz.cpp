// libFuzzer target for the readers of stranger's files in a Wine prefix: the PE version reader
// and the registry file reader. The first byte picks the reader; neither may read outside the
// bytes, hang or crash, and the registry reader keeps no key it was not asked for. Built and
// run by scripts/fuzz.sh with the other targets.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/pe_version.h"
#include "platform/emulated/wine_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 1) {
    (void)platform::PeFileVersion(bytes);
    return 0;
  }
  auto registry = platform::ParseWineRegistry(bytes, {"Software\\Wine"});
  if (registry && registry->Find("Software\\Other")) std::abort();
  return 0;
}
