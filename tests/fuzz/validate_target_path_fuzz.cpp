// libFuzzer target: validating a path twice gives the same answer and the same path, and an
// accepted path is in its one normal form with its drive current. Built by scripts/fuzz.sh.
#include <stdlib.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "destination/validate_target_path.h"
#include "host/host.h"
#include "host/window_services.h"
#include "platform/emulated_machine.h"

namespace {

namespace fs = std::filesystem;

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

// A machine with drives C: and D:, a drive E: that is not ready, and nothing else.
struct Machine {
  Machine() {
    std::string pattern = (fs::temp_directory_path() / "ferravin-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root = pattern;
    fs::create_directories(root / "machine" / "c" / "WINDOWS" / "SYSTEM");
    fs::create_directories(root / "machine" / "d" / "SETUP");
    fs::create_directory_symlink(root / "no-disc", root / "machine" / "e");
    machine = platform::EmulatedMachine::Open(root / "machine", root / "machine" / "d" / "SETUP");
    if (!machine) std::abort();
    host = std::make_unique<host::Host>(*machine, window);
  }
  ~Machine() {
    host.reset();
    machine.reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  fs::path root;
  NoWindow window;
  std::unique_ptr<platform::EmulatedMachine> machine;
  std::unique_ptr<host::Host> host;
};

void Require(bool condition, const char* what, const std::string& given) {
  if (condition) return;
  std::fprintf(stderr, "%s for [%s]\n", what, given.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Machine m;
  const std::string given(reinterpret_cast<const char*>(data), size);
  std::string once = given;
  const std::int16_t first = destination::ValidateTargetPath(*m.host, once);
  Require(first == 0 || first == -1, "answer neither -1 nor 0", given);
  std::string twice = once;
  const std::int16_t second = destination::ValidateTargetPath(*m.host, twice);
  Require(first == second, "answer changed on its own result", given);
  Require(once == twice, "path changed on its own result", given);
  if (!first) return 0;
  Require(once.size() >= 2 && once[1] == ':', "accepted path without a drive", given);
  Require(once.front() != ' ' && once.back() != ' ', "accepted path with outer spaces", given);
  Require(once.back() != '\\', "accepted path with a trailing backslash", given);
  Require(once.size() == 2 || once[2] == '\\', "accepted path without a root backslash", given);
  Require(m.machine->CurrentDrive() == std::toupper(static_cast<unsigned char>(once[0])),
          "accepted path's drive not current", given);
  return 0;
}
