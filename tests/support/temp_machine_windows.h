// The TempMachine of the Windows build: the real machine, as the Wine test run lays it out
// (scripts/build-windows.sh: drive C: the prefix's own, drive D: an empty folder, both below the
// folder that FERRAVIN_TEST_MACHINE_ROOT names, as machine\c and machine\d), seen through a double
// that gives it the test's drives, setup folder and machine.ini settings (Windows and system
// directories, version, labels, thousands separator). Each machine starts from a clean D: and a
// C: holding only what the prefix held, and leaves them so.
#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace testing_support {

struct MachineOptions {
  std::vector<char> drives{'c', 'd'};
  // Windows path of the setup program's folder; empty puts it outside every drive.
  std::string setupDir = "D:\\SETUP";
  std::vector<std::string> payload{"FERRAVIN.EXE", "README.TXT", "VORNEDIT.EXE"};
  bool runtimeLibrary = true;
  std::string machineIni;  // extra machine.ini text; empty keeps the defaults
};

class TempMachine {
 public:
  explicit TempMachine(const MachineOptions& options = {});
  ~TempMachine();
  TempMachine(const TempMachine&) = delete;
  TempMachine& operator=(const TempMachine&) = delete;

  platform::Platform& Machine();
  // The folder holding machine\c and machine\d, the drives' folders.
  const std::filesystem::path& Root() const { return root_; }
  // Folder of the setup program.
  const std::filesystem::path& SetupHostDir() const { return setupHostDir_; }
  // The path of a Windows path on this machine: on Windows, the path itself in its full form.
  std::filesystem::path Host(const std::string& windowsPath);
  // Writes a file (creating its folders) at a Windows path.
  void WriteFile(const std::string& windowsPath, const std::string& content = "x");
  bool Exists(const std::string& windowsPath);
  std::string Read(const std::string& windowsPath);
  // Opens the machine afresh, as a new start of the program would.
  void Reopen();

 private:
  class Settings;

  // Removes what the tests made on the drives: everything on D:, and on C: whatever the prefix
  // did not hold.
  void Clean();

  MachineOptions options_;
  std::filesystem::path root_;
  std::filesystem::path setupHostDir_;
  std::unique_ptr<platform::Platform> real_;
  std::unique_ptr<Settings> machine_;
};

}  // namespace testing_support
