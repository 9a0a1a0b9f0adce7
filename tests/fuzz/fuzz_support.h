// Shared by the libFuzzer targets: a failed property aborts with the input shown, and a
// temporary emulated machine made once per process and removed at its end.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/emulated/emulated_machine.h"

namespace fuzz {

// Aborts, so that libFuzzer keeps the input, when condition is false.
inline void Require(bool condition, const char* what, const std::string& given) {
  if (condition) return;
  std::fprintf(stderr, "%s for [", what);
  for (unsigned char c : given) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      std::fputc(c, stderr);
    } else {
      std::fprintf(stderr, "\\x%02X", c);
    }
  }
  std::fprintf(stderr, "]\n");
  std::abort();
}

// A machine under a fresh temporary folder: drives C: and D:, the program folder D:\SETUP (so
// D: starts current), and a drive E: that is not ready (a link to a missing folder). C: holds a
// few entries that make lookups interesting: names differing only in case, a name outside
// ASCII, a host name no Windows path can spell, a file, and a link that points out of the drive.
struct TemporaryMachine {
  TemporaryMachine() {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "ferravin-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root = pattern;
    const fs::path c = root / "machine" / "c";
    fs::create_directories(c / "WINDOWS" / "SYSTEM");
    fs::create_directories(c / "WINDOWS" / "Start Menu" / "Programs");
    fs::create_directories(c / "GAMES" / "sub");
    fs::create_directories(c / "games" / "Sub");
    fs::create_directories(c / "Caf\xC3\xA9");  // CP1252 "Caf\xE9"
    fs::create_directories(c / "a:b");
    fs::create_directories(root / "outside");
    fs::create_directory_symlink(root / "outside", c / "out");
    if (std::FILE* file = std::fopen((c / "AUTOEXEC.BAT").c_str(), "w")) std::fclose(file);
    fs::create_directories(root / "machine" / "d" / "SETUP");
    fs::create_directory_symlink(root / "no-disc", root / "machine" / "e");
    machine = platform::EmulatedMachine::Open(root / "machine", root / "machine" / "d" / "SETUP");
    if (!machine) std::abort();
  }
  ~TemporaryMachine() {
    machine.reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  TemporaryMachine(const TemporaryMachine&) = delete;
  TemporaryMachine& operator=(const TemporaryMachine&) = delete;

  // The host folder of a drive letter of this machine.
  std::filesystem::path DriveFolder(char letter) const {
    return root / "machine" / std::string(1, static_cast<char>(letter - 'A' + 'a'));
  }

  std::filesystem::path root;
  std::unique_ptr<platform::EmulatedMachine> machine;
};

}  // namespace fuzz
