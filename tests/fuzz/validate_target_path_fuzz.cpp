// libFuzzer target: validating a path twice gives the same answer and the same path, and an
// accepted path is in its one normal form with its drive current. Built and run by
// scripts/fuzz.sh.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "host/host.h"
#include "host/window_services.h"
#include "destination/validate_target_path.h"

namespace {

using fuzz::Require;

class NoWindow : public host::WindowServices {
 public:
  int ShowMessage(const std::string&, int, const std::string&) override { std::abort(); }
  void SetPointer(host::Pointer) override {}
  void ShowWindow() override {}
  void Repaint() override {}
  void BringToFront() override {}
  host::ScreenSize Screen() override { return {}; }
  void Unload() override {}
};

// The shared temporary machine with a host over it.
struct Machine {
  Machine() : host(*temporary.machine, window) {}

  fuzz::TemporaryMachine temporary;
  NoWindow window;
  host::Host host;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Machine m;
  const std::string given(reinterpret_cast<const char*>(data), size);
  std::string once = given;
  const std::int16_t first = destination::ValidateTargetPath(m.host, once);
  Require(first == 0 || first == -1, "answer neither -1 nor 0", given);
  std::string twice = once;
  const std::int16_t second = destination::ValidateTargetPath(m.host, twice);
  Require(first == second, "answer changed on its own result", given);
  Require(once == twice, "path changed on its own result", given);
  if (!first) return 0;
  Require(once.size() >= 2 && once[1] == ':', "accepted path without a drive", given);
  Require(once.front() != ' ' && once.back() != ' ', "accepted path with outer spaces", given);
  Require(once.back() != '\\', "accepted path with a trailing backslash", given);
  Require(once.size() == 2 || once[2] == '\\', "accepted path without a root backslash", given);
  Require(m.temporary.machine->CurrentDrive() == std::toupper(static_cast<unsigned char>(once[0])),
          "accepted path's drive not current", given);
  return 0;
}
