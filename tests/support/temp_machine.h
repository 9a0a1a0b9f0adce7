// A throw-away emulated machine for tests: a temporary root with drives C: and D:, the Windows
// directories, and a distribution folder (setup program folder with win32 payload and the
// run-time library) at D:\SETUP unless told otherwise. Removed at the end of the test. The
// Windows build has its own, over the real machine (temp_machine_windows.h).
#pragma once

#ifdef _WIN32
#include "support/temp_machine_windows.h"
#else

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/emulated/emulated_machine.h"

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

  platform::EmulatedMachine& Machine() { return *machine_; }
  const std::filesystem::path& Root() const { return root_; }
  // Host folder of the setup program.
  const std::filesystem::path& SetupHostDir() const { return setupHostDir_; }
  // Host path of a Windows path on this machine.
  std::filesystem::path Host(const std::string& windowsPath);
  // Writes a file (creating its folders) at a Windows path.
  void WriteFile(const std::string& windowsPath, const std::string& content = "x");
  bool Exists(const std::string& windowsPath);
  std::string Read(const std::string& windowsPath);
  // Opens the machine afresh, as a new start of the program would.
  void Reopen();

 private:
  std::filesystem::path root_;
  std::filesystem::path setupHostDir_;
  std::unique_ptr<platform::EmulatedMachine> machine_;
};

}  // namespace testing_support

#endif  // _WIN32
